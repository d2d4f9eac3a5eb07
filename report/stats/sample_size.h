// How many runs a comparison would need.
#pragma once

#include "report/stats/constants.h"
#include "report/stats/refusal.h"

namespace kalvor::stats {

// The runs per label that a two-sided test at `alpha` needs to find a ratio
// of 1 + difference with `power`, when the logs of the run values have the
// sd `logSd` on both sides (on the linear scale: the run values' sd as a
// fraction of their mean): the smallest n whose two-sample t test (2 n - 2
// degrees of freedom) has that power, from the noncentral t distribution.
// `alpha` is the level the line decides at: kAlpha / k for one of k lines.
// At least kEnoughRuns, below which the noise is too poorly known for any
// figure to hold; refused beyond kMostRunsNeeded (kBeyondReach) and for an
// sd or difference that is negative or not finite (kNotFinite).
Result<int> RunsNeeded(double logSd, double difference, double alpha = kAlpha,
                       double power = kTargetPower);

// The power of that test with n runs per label.
double Power(double logSd, double difference, int runs, double alpha = kAlpha);

// The runs per label that the two one-sided tests at `alpha` need to show
// that two equal labels are the same within `margin` with `power`; at least
// kEnoughRuns, refused as RunsNeeded.
Result<int> EquivalenceRunsNeeded(double logSd, double margin, double alpha = kAlpha,
                                  double power = kTargetPower);

// The power of those tests with n runs per label when the labels are
// equal: 1 - 2 P(T < t(1 - alpha)) for T noncentral t with 2 n - 2 degrees
// of freedom and noncentrality log(1 + margin) / (logSd sqrt(2 / n)) (each
// test's chance of failing, added; a bound that is close at any useful power).
double EquivalencePower(double logSd, double margin, int runs, double alpha = kAlpha);

}  // namespace kalvor::stats
