/*
 * Reduces a run to the median of its measurements after dropping the first, unless that is the
 * only one.
 */
#include "report/stats/run_value.h"

#include "report/stats/descriptive.h"

namespace kalvor::stats {

bool IsWarmUp(std::size_t index, std::size_t count) { return index == 0 && count > 1; }

std::vector<double> TestMeasurements(const double* measurements, std::size_t count) {
  std::vector<double> tested;
  tested.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsWarmUp(i, count)) tested.push_back(measurements[i]);
  }
  return tested;
}

std::optional<double> RunValue(const double* measurements, std::size_t count) {
  if (count == 0) return std::nullopt;
  // The count is at least 1 here and a lone measurement is kept, so Median gets a non-empty
  // vector.
  return Median(TestMeasurements(measurements, count));
}

}  // namespace kalvor::stats
