// Where a label's variance lies for one series: between its runs or within
// them, on the log scale.
#pragma once

#include <cstddef>
#include <initializer_list>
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

// Each run's measurements, stored one run after the other so that many
// runs cost their values and one index each: run r holds
// values[r == 0 ? 0 : ends[r - 1], ends[r]).
struct RunGroups {
  std::vector<double> values;
  std::vector<std::size_t> ends;
  RunGroups() = default;
  RunGroups(const std::vector<std::vector<double>>& runs);  // NOLINT: a few runs written out
  RunGroups(std::initializer_list<std::vector<double>> runs)
      : RunGroups(std::vector<std::vector<double>>(runs)) {}
  void Add(const double* first, const double* last);
};

// `runs` holds each run's test measurements (warm-up left out). Refused
// with fewer than kFewestRuns runs holding a measurement (kTooFewRuns), no
// run with two measurements (kNoWithinRun), a value not above zero or not
// finite, or when every value is the same (kNoSpread).
Result<VarianceComponents> VarianceComponentsOf(const RunGroups& runs);

// Whether more runs would narrow a comparison more than more measurements
// a run: the run effect's variance exceeds the within-run variance left in
// a run's value with `measurementsPerRun` measurements.
bool RunsMatterMore(const VarianceComponents& components, double measurementsPerRun);

// An sd of logs as a percent of spread: 100 (e^sd - 1).
double LogSdPercent(double sd);

}  // namespace kalvor::stats
