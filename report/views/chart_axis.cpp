#include "report/views/chart_axis.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kalvor {

namespace {

// Ends closer than this share of their size are one value to the axis, so
// that a tick never needs more than a few significant digits.
const double kResolution = 1e-6;
// Figures below this are zero to the axis: steps and their texts stay normal.
const double kTiniest = 1e-290;

}  // namespace

double NiceStep(double span, int target) {
  const double raw = span / std::max(1, target);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  for (double multiple : {1.0, 2.0, 5.0}) {
    // A little slack, so that a span of exactly 5 steps is not pushed to 10.
    if (raw <= multiple * magnitude * (1 + 1e-9)) return multiple * magnitude;
  }
  return 10 * magnitude;
}

ChartAxis NiceAxis(double minimum, double maximum, int target) {
  const double largest = std::max(std::abs(minimum), std::abs(maximum));
  if (!(maximum - minimum > largest * kResolution) || largest < kTiniest) {
    const double half = largest >= kTiniest ? largest * 0.1 : 1.0;
    // Room above, unless the figure is at the top of the double range.
    maximum = std::min(maximum + half, std::numeric_limits<double>::max());
    minimum = minimum >= 0 ? std::max(0.0, minimum - half) : minimum - half;
  }
  ChartAxis axis;
  const double span = maximum - minimum;
  axis.step = NiceStep(std::isfinite(span) ? span : std::numeric_limits<double>::max(), target);
  // Ends on whole steps; the slack keeps a value on a tick from adding a step.
  axis.low = std::floor(minimum / axis.step + 1e-9) * axis.step;
  axis.high = std::ceil(maximum / axis.step - 1e-9) * axis.step;
  // At the ends of the double range the next whole step does not exist.
  axis.low = std::max(axis.low, std::numeric_limits<double>::lowest());
  axis.high = std::min(axis.high, std::numeric_limits<double>::max());
  const double steps = std::floor(axis.high / axis.step - axis.low / axis.step + 1e-6);
  for (long i = 0; i <= static_cast<long>(steps); ++i)
    axis.ticks.push_back(axis.low + i * axis.step);
  return axis;
}

std::string TickText(double value, double step) {
  const int stepExponent = static_cast<int>(std::floor(std::log10(step) + 1e-9));
  // No "-0" for a tick at zero.
  if (std::abs(value) < step * 1e-6) value = 0.0;
  const int decimals = std::max(0, -stepExponent);
  if (decimals <= 9 && std::abs(value) < 1e12) return fmt::format("{:.{}f}", value, decimals);
  // Too wide written out: the significant digits the step needs, and the exponent.
  if (value == 0) return "0";
  const int valueExponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
  return fmt::format("{:.{}e}", value, std::clamp(valueExponent - stepExponent, 0, 9));
}

}  // namespace kalvor
