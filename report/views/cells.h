// Figures as every table of the report shows them.
#pragma once

#include <optional>
#include <string>

#include "report/model/report_data.h"
#include "report/views/table.h"

namespace kalvor {

// "0.8610"; at or beyond 1000 s "1.23e+04"; "-" for none.
std::string SecondsText(const std::optional<double>& value);
std::string RatioText(double ratio);  // "1.302"
// "1.042 - 1.241"; an interval that excludes 1 keeps the digits that show
// it (never "1.000 - 1.200": "1.0004 - 1.2000").
std::string IntervalText(double low, double high);

// A difference in milliseconds with its interval: "+10.7 (+8.8 - +12.6)".
std::string DifferenceText(double ms, double low, double high);

std::string PText(double p);  // "0.41", "0.0004", "0.0496", "<0.0001"
// "damaged" (complete or not), else "complete" or "incomplete".
const char* StateText(const RunRecord& run);

// Cells of the same figures, with the figure itself for data files.
Cell SecondsCell(const std::optional<double>& value);
Cell PercentCell(const std::optional<double>& percent);  // "12.3"

}  // namespace kalvor
