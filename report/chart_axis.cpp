#include "report/chart_axis.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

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
  if (maximum <= minimum) {
    const double half = minimum != 0 ? std::abs(minimum) * 0.1 : 1.0;
    maximum = minimum + half;
    minimum = minimum >= 0 ? std::max(0.0, minimum - half) : minimum - half;
  }
  ChartAxis axis;
  axis.step = NiceStep(maximum - minimum, target);
  // Ends on whole steps; the slack keeps a value on a tick from adding a step.
  axis.low = std::floor(minimum / axis.step + 1e-9) * axis.step;
  axis.high = std::ceil(maximum / axis.step - 1e-9) * axis.step;
  const int steps = static_cast<int>(std::lround((axis.high - axis.low) / axis.step));
  for (int i = 0; i <= steps; ++i) axis.ticks.push_back(axis.low + i * axis.step);
  return axis;
}

std::string TickText(double value, double step) {
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  // No "-0" for a tick at zero.
  if (std::abs(value) < step * 1e-6) value = 0.0;
  return fmt::format("{:.{}f}", value, decimals);
}
