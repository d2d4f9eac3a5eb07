// A trend of a label's run values over the runs in the order they were made.
#pragma once

#include <vector>

#include "report/stats/refusal.h"

namespace kalvor::stats {

struct Drift {
  double rho;  // Spearman's rank correlation of the values with the run order
  // Two-sided. Up to kExactDriftRuns runs, the share of all orderings of
  // the values whose |rho| is as large (the t approximation calls a perfect
  // order of 3 runs certain, where chance makes one in three); beyond, from
  // t = rho sqrt((n - 2) / (1 - rho^2)) on n - 2 degrees of freedom.
  double p;
  // The change from the first run to the last along the least-squares line
  // of the logs of the values, as a fraction: 0.12 is 12 % slower at the end.
  double change;
  bool trend;  // p below kAlpha
};

// `values` are the runs' values in time order. Refused with fewer than
// kFewestRunsForDrift values (kTooFewRuns), a value not above zero or not
// finite, or when all values are the same (kNoSpread).
Result<Drift> DriftOf(const std::vector<double>& values);

}  // namespace kalvor::stats
