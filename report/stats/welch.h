// Two groups of runs compared on the log scale: Welch's t test on the logs
// of their run values, read as the ratio of their geometric means.
#pragma once

#include <vector>

#include "report/stats/refusal.h"

namespace kalvor::stats {

struct RatioTest {
  double ratio;             // geometric mean of the candidate's runs / of the baseline's
  double low, high;         // the t interval of the ratio at `confidence`
  double confidence;        // 0.95, or the level of one line of a family
  double t;                 // Welch's t of the logs, candidate minus baseline
  double degreesOfFreedom;  // Welch-Satterthwaite
  double p;                 // two-sided p of the test, unadjusted
  double adjustedP;         // p times the family's size, at most 1
  int baselineRuns, candidateRuns;
  // The interval excludes 1; the decision and the interval never disagree.
  bool different;
  // What the sample can resolve: half the interval's width on the log
  // scale, as a fraction (0.08: only differences beyond about 8 % show).
  double resolvable;
  // The sd of the logs of the run values, pooled over the two groups.
  double pooledSd;
};

// The candidate against the baseline from their run values, one a run.
// `family` is how many such comparisons are read together: each interval is
// then at 1 - kAlpha / family (Bonferroni's simultaneous intervals), so that
// the chance of any false difference among them stays at most kAlpha while
// each line's interval and decision still agree. Refused with fewer than
// kFewestRuns values a side (kTooFewRuns), a value that is not finite
// (kNotFinite) or not above zero (kNotPositive), or when both groups hold no
// spread at all (kNoSpread). Values read with a timer of `step` have a
// variance of at least TimerStepVariance(step), on the log scale that over
// the square of the group's mean.
Result<RatioTest> WelchRatio(const std::vector<double>& baseline,
                             const std::vector<double>& candidate, int family = 1,
                             double step = 0);

// The same test on values that are logs already, such as the run scores of
// the composite figure; no value may be infinite or not a number.
Result<RatioTest> WelchRatioOfLogs(const std::vector<double>& baselineLogs,
                                   const std::vector<double>& candidateLogs, int family = 1);

}  // namespace kalvor::stats
