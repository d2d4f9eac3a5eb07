/*
 * Turns figures and run states into the short texts of table cells, switching format by size so
 * that cells stay narrow. A run without test times yields no figure, which the seconds cell shows
 * as a dash.
 */
#include "report/cells.h"

#include <fmt/format.h>

#include "report/stats/descriptive.h"

using namespace kalvor::stats;

std::string SecondsCell(const std::optional<double>& value) {
  if (!value) return "-";
  return *value < 1000.0 ? fmt::format("{:.4f}", *value) : fmt::format("{:.2e}", *value);
}

std::string RatioCell(double ratio) {
  return ratio < 1000.0 ? fmt::format("{:.3f}", ratio) : fmt::format("{:.2e}", ratio);
}

std::string PCell(double p) {
  // Exactly 0.0001 still prints as a number; from 0.01 up two decimals are enough.
  if (p < 0.0001) return "<0.0001";
  return p < 0.01 ? fmt::format("{:.4f}", p) : fmt::format("{:.2f}", p);
}

const char* StateCell(const RunRecord& run) {
  if (run.damage != 0) return "damaged";
  return run.complete ? "complete" : "incomplete";
}

std::optional<double> RunFigure(const ParsedLog& log, const RunRecord& run, Series series) {
  const TimesView times = TestTimes(log, run, series);
  if (times.empty()) return std::nullopt;
  return Median(std::vector<double>(times.begin(), times.end()));
}
