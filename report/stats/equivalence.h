// Whether two groups of runs are the same within a margin: two one-sided
// Welch tests, one that the ratio candidate / baseline is below 1 + margin
// and one that it is above 1 / (1 + margin), each at kAlpha.
#pragma once

#include <vector>

#include "report/stats/refusal.h"

namespace kalvor::stats {

struct EquivalenceTest {
  double margin;     // as a fraction: 0.05 for +-5 %
  double low, high;  // the ratio's interval at 1 - 2 kAlpha (90 %)
  double confidence;
  double p;  // the larger of the two one-sided tests' p
  // Both tests reject at kAlpha, so that the interval lies within
  // [1 / (1 + margin), 1 + margin].
  bool equivalent;
};

// On the log scale, of the ratio of geometric means; refused as WelchRatio
// is, values read with a timer of `step` as there.
Result<EquivalenceTest> EquivalentRatio(const std::vector<double>& baseline,
                                        const std::vector<double>& candidate, double margin,
                                        double step = 0);

// The same of values that are logs already, such as the composite's run scores.
Result<EquivalenceTest> EquivalentRatioOfLogs(const std::vector<double>& baselineLogs,
                                              const std::vector<double>& candidateLogs,
                                              double margin);

// On the linear scale, of the ratio of means: each test is Welch's of
// candidate mean = theta * baseline mean at its end of the margin, and the
// interval is Fieller's. Refused as WelchDifference is.
Result<EquivalenceTest> EquivalentMeans(const std::vector<double>& baseline,
                                        const std::vector<double>& candidate, double margin,
                                        double step = 0);

}  // namespace kalvor::stats
