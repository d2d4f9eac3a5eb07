// Where a label's variance lies for one series: between its runs or within
// them, on the log scale.
#pragma once

#include <vector>

#include "report/stats/refusal.h"

namespace kalvor::stats {

// The one-way random-effects analysis of variance of the logs of the
// measurements, runs as the groups (unbalanced: n0 of the ANOVA estimator).
struct VarianceComponents {
  int runs, measurements;
  double betweenSd;   // sd of the run effect, 0 when the estimate falls below 0
  double withinSd;    // sd of measurements about their run's mean
  double intraclass;  // between^2 / (between^2 + within^2), in [0, 1]
};

// `runs` holds each run's test measurements (warm-up left out). Refused
// with fewer than kFewestRuns runs holding a measurement (kTooFewRuns), no
// run with two measurements (kNoWithinRun), a value not above zero or not
// finite, or when every value is the same (kNoSpread).
Result<VarianceComponents> VarianceComponentsOf(const std::vector<std::vector<double>>& runs);

// Whether more runs would narrow a comparison more than more measurements
// a run: the run effect's variance exceeds the within-run variance left in
// a run's value with `measurementsPerRun` measurements.
bool RunsMatterMore(const VarianceComponents& components, double measurementsPerRun);

// An sd of logs as a percent of spread: 100 (e^sd - 1).
double LogSdPercent(double sd);

}  // namespace kalvor::stats
