// How many runs a comparison would need.
#pragma once

#include "report/stats/constants.h"
#include "report/stats/refusal.h"

namespace kalvor::stats {

// The runs per label that a two-sided test at `alpha` needs to find a ratio
// of 1 + difference with `power`, when the logs of the run values have the
// sd `logSd` on both sides: the smallest n whose two-sample t test (2 n - 2
// degrees of freedom) has that power, from the noncentral t distribution.
// At least kFewestRuns; refused beyond kMostRunsNeeded (kBeyondReach) and for
// an sd or difference that is negative or not finite (kNotFinite).
Result<int> RunsNeeded(double logSd, double difference, double alpha = kAlpha,
                       double power = kTargetPower);

// The power of that test with n runs per label.
double Power(double logSd, double difference, int runs, double alpha = kAlpha);

}  // namespace kalvor::stats
