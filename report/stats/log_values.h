// Two groups of run values as logs, with the least variance that their
// timer's step leaves each group on the log scale.
#pragma once

#include <vector>

#include "report/stats/refusal.h"

namespace kalvor::stats {

struct LogValues {
  std::vector<double> baseline, candidate;
  // TimerStepVariance(step) over the square of the group's mean: the
  // variance of the log of a value near the mean, to first order.
  double baselineFloor, candidateFloor;
};

// Refused with fewer than kFewestRuns values a side (kTooFewRuns), a value
// that is not finite (kNotFinite) or not above zero (kNotPositive).
Result<LogValues> LogValuesOf(const std::vector<double>& baseline,
                              const std::vector<double>& candidate, double step);

}  // namespace kalvor::stats
