/*
 * Formats seconds, ratios, intervals and p-values as short text for table cells. Large values
 * switch to exponent form to keep columns narrow. IntervalText and PText add digits where plain
 * rounding would contradict the result. The Cell functions pair such text with the unrounded
 * figure.
 */
#include "report/views/cells.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "report/words/language.h"

namespace kalvor {

std::string SecondsText(const std::optional<double>& value) {
  if (!value) return "-";
  return *value < 1000.0 ? fmt::format("{:.4f}", *value) : fmt::format("{:.2e}", *value);
}

std::string RatioText(double ratio) {
  return ratio < 1000.0 ? fmt::format("{:.3f}", ratio) : fmt::format("{:.2e}", ratio);
}

std::string IntervalText(double low, double high) {
  // The bound closest to 1 sets the precision for both ends. With a low of 1.0004, three digits
  // read back as 1, so a fourth is added; nine is the limit.
  const double nearest = low > 1.0 ? low : high < 1.0 ? high : 1.0;
  int digits = 3;
  while (nearest != 1.0 && digits < 9 &&
         std::stod(fmt::format("{:.{}f}", nearest, digits)) == 1.0) {
    ++digits;
  }
  const auto end = [&](double value) {
    if (std::isinf(value)) return std::string("open");
    return value < 1000.0 ? fmt::format("{:.{}f}", value, digits) : fmt::format("{:.2e}", value);
  };
  return end(low) + " - " + end(high);
}

std::string DifferenceText(double ms, double low, double high) {
  return fmt::format("{:+.1f} ({:+.1f} - {:+.1f})", ms, low, high);
}

std::string PText(double p) {
  if (p < 0.0001) return "<0.0001";
  // Two significant digits, more where rounding would carry p across the
  // level of 0.05 (0.0496 never reads "0.05").
  for (int digits = 2;; ++digits) {
    const std::string text = fmt::format("{:.{}g}", p, digits);
    // Reads the rounded text back: 0.0496 gives "0.05" at two digits, which is no longer below the
    // level, so three are used. The cap of six ends the loop.
    if ((std::stod(text) < 0.05) == (p < 0.05) || digits >= 6) return text;
  }
}

const char* StateText(const RunRecord& run) {
  // Tested first, because a failed run also has nonzero damage and would otherwise read as
  // damaged.
  if (run.damage & kFailedRun) return Tr("failed");
  if (run.damage != 0) return Tr("damaged");
  return Tr(run.complete ? "complete" : "incomplete");
}

Cell SecondsCell(const std::optional<double>& value) {
  return FigureCell(value, SecondsText(value));
}

Cell PercentCell(const std::optional<double>& percent) {
  return FigureCell(percent, percent ? fmt::format("{:.1f}", *percent) : "");
}

}  // namespace kalvor
