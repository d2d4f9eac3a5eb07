// Figures as every table of the report shows them.
#pragma once

#include <optional>
#include <string>

#include "report/report_data.h"

// "0.8610"; at or beyond 1000 s "1.23e+04"; "-" for none.
std::string SecondsCell(const std::optional<double>& value);
std::string RatioCell(double ratio);  // "1.302"
std::string PCell(double p);          // "0.41", "0.0004", "<0.0001"
// "damaged" (complete or not), else "complete" or "incomplete".
const char* StateCell(const RunRecord& run);
// The figure of a series in one run: its one measurement, or the median of
// the run's test measurements (without the warm-up).
std::optional<double> RunFigure(const ParsedLog& log, const RunRecord& run, Series series);
