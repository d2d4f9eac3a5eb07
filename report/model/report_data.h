// The logs a report covers, each under its label, and the measurements
// drawn from them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "report/model/figure_coding.h"
#include "report/model/log_model.h"
#include "report/model/run_context.h"
#include "report/stats/variance_components.h"

namespace kalvor {

struct LabelledLog {
  std::string label;
  std::string path;
  ParsedLog log;
  // Each run's record from Kalvor.runs.jsonl beside the log, by run; none
  // for a run without one.
  CRunContexts contexts = {};
};

// Measurements of one run, valid while its record lives.
struct TimesView {
  const double* data = nullptr;
  std::size_t count = 0;
  std::size_t size() const { return count; }
  const double* begin() const { return data; }
  const double* end() const { return data + count; }
  bool empty() const { return count == 0; }
  double operator[](std::size_t i) const { return data[i]; }
};

// Every measurement of the series in the run, in the order measured.
TimesView Times(const RunRecord& run, Series series);
// The run's warm-up of the series: the first measurement of a repeated
// series when the run has more than one of it; none otherwise. Every output
// and every test uses this one definition.
std::optional<double> WarmUp(const RunRecord& run, Series series);
// The measurements of the run that enter the tests: Times without the warm-up.
TimesView TestTimes(const RunRecord& run, Series series);
// The run's value of the series: the median of its test measurements; none
// when it has none.
std::optional<double> RunValue(const RunRecord& run, Series series);

// Whether the run enters comparisons: complete and not damaged.
bool IsCompared(const RunRecord& run);
int ComparedRuns(const LabelledLog& log);
// What a series' compared runs give its tests, read in one pass.
struct SeriesSample {
  // Each compared run's value, in log order; none where it has none.
  CFigureList runValues;
  // The test measurements of the runs with a value, run by run: pooled, the sample.
  stats::RunGroups runs;
  // The warm-ups, one from each compared run that has one.
  std::vector<double> warmUps;
};
SeriesSample SampleOf(const LabelledLog& log, Series series);

}  // namespace kalvor
