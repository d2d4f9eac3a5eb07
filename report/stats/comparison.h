// Two groups of run values compared as the report compares every series:
// on the scale their values allow, with the equivalence at a margin.
#pragma once

#include <optional>
#include <vector>

#include "report/stats/equivalence.h"
#include "report/stats/linear_welch.h"
#include "report/stats/refusal.h"
#include "report/stats/scale.h"
#include "report/stats/welch.h"

namespace kalvor::stats {

struct RunComparison {
  ScaleChoice scale;
  // The ratio candidate / baseline (of geometric means on the log scale, of
  // means on the linear) with its interval at `confidence`; on the linear
  // scale low may be 0 (open below) and high infinite (open above).
  double ratio, low, high;
  double confidence, p, adjustedP;
  bool different;  // the interval excludes 1
  int baselineRuns, candidateRuns;
  // The spread of a run value as a fraction: the pooled sd of the logs, or
  // of the values over their mean; what the runs needed are reckoned from.
  double relativeSd;
  // What the sample can resolve, as a fraction: half the log interval's
  // width, or half the difference's over the mean of the two means.
  double resolvable;
  // On the linear scale, the difference in the values' unit.
  std::optional<DifferenceTest> difference;
  EquivalenceTest equivalence;
};

// The candidate against the baseline, one of `family` lines read together,
// read with a timer of `step` (0: exact), equivalence at `margin` (a
// fraction). Refused as ChooseScale and the scale's test refuse.
Result<RunComparison> CompareRuns(const std::vector<double>& baseline,
                                  const std::vector<double>& candidate, int family, double step,
                                  double margin);

// The composite's run scores compared, on the log scale.
Result<RunComparison> CompareScores(const std::vector<double>& baselineScores,
                                    const std::vector<double>& candidateScores, double margin);

// A run value's term in its run's composite score: its log on the log
// scale; on the linear scale its ratio to `pooledMean`, the mean of the two
// labels' means, so that a ratio r of means moves the score by
// 2 (r - 1) / (r + 1), close to log r (within 1 % from 1 / 1.4 to 1.4) and
// defined at zero.
double ScoreTerm(double value, Scale scale, double pooledMean);

}  // namespace kalvor::stats
