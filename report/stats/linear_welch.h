// Two groups of runs compared on the linear scale: Welch's t on the run
// values themselves, read as a difference in the values' unit and as a
// ratio of means. For short calls, whose readings are whole steps of the
// timer and may be zero.
#pragma once

#include <vector>

#include "report/stats/refusal.h"

namespace kalvor::stats {

struct DifferenceTest {
  double difference;        // the candidate's mean run value minus the baseline's
  double low, high;         // its t interval at `confidence`
  double baselineMean, candidateMean;
  // The ratio of the means, candidate / baseline (infinite for a baseline
  // mean of 0), and Fieller's interval at `confidence`: ratioLow 0 when the
  // interval is open below, ratioHigh infinite when open above. The ratio's
  // interval holds 1 exactly when the difference's holds 0.
  double ratio, ratioLow, ratioHigh;
  double confidence;        // 1 - kAlpha / family
  double t;                 // Welch's t of the difference
  double degreesOfFreedom;  // Welch-Satterthwaite
  double p;                 // two-sided, unadjusted
  double adjustedP;         // p times the family's size, at most 1
  int baselineRuns, candidateRuns;
  bool different;  // the difference's interval excludes 0
  // The sd of the run values pooled over both groups (each variance at
  // least the timer's floor) over the mean of the two means: the spread as
  // a fraction, as the sd of the logs is on the log scale.
  double relativeSd;
};

// The candidate against the baseline from their run values, one a run, read
// with a timer of `step` (0: exact): each group's variance is at least
// TimerStepVariance(step), so that groups whose every reading is the same
// still compare. `family` as for WelchRatio. Refused with fewer than
// kFewestRuns values a side (kTooFewRuns), a value that is not finite
// (kNotFinite) or below zero (kNegative), when both groups read zero in every
// run (kAllZero), or with no variance on either side, floor included
// (kNoSpread).
Result<DifferenceTest> WelchDifference(const std::vector<double>& baseline,
                                       const std::vector<double>& candidate, int family = 1,
                                       double step = 0);

}  // namespace kalvor::stats
