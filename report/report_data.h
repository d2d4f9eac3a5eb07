// The logs a report covers, each under its label, and the measurements
// drawn from them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "report/log_model.h"
#include "report/stats/descriptive.h"

struct LabelledLog {
  std::string label;
  std::string path;
  ParsedLog log;
};

// Measurements of one run, valid while its log lives.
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
TimesView Times(const ParsedLog& log, const RunRecord& run, Series series);
// The first measurement of a repeated series in the run, shown apart; none
// for a series measured once per run.
std::optional<double> WarmUp(const ParsedLog& log, const RunRecord& run, Series series);
// The measurements of the run that enter the tests: a repeated series
// without its warm-up when the run has more than one measurement of it,
// otherwise all of them.
TimesView TestTimes(const ParsedLog& log, const RunRecord& run, Series series);

// Whether the run enters comparisons: complete and not damaged.
bool IsCompared(const RunRecord& run);
int ComparedRuns(const LabelledLog& log);
// The test measurements of the series, pooled over the compared runs.
std::vector<double> TestSample(const LabelledLog& log, Series series);
// The warm-ups of the series, one from each compared run that has one.
std::vector<double> WarmUpSample(const LabelledLog& log, Series series);

// The figures of one row: a run, or all compared runs of a label pooled.
struct RowFigures {
  kalvor::stats::SeriesStatistics series[kSeriesCount];  // by Series
};
RowFigures FiguresOfRun(const ParsedLog& log, const RunRecord& run);
RowFigures FiguresOfLabel(const LabelledLog& log);

// Each figure of row divided by the same figure of base; empty where either
// is missing or the base is zero.
struct RatioFigures {
  std::optional<double> series[kSeriesCount][6];  // first, mean, median, min, max, deviation
};
RatioFigures Ratios(const RowFigures& row, const RowFigures& base);

// The six figures of a series in the order of the tables.
std::vector<std::optional<double>> SeriesColumns(const kalvor::stats::SeriesStatistics& figures);
