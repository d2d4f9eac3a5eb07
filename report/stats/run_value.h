// A run's value of a series: the figure that enters every comparison.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace kalvor::stats {

// Whether measurement `index` (from 0) of the `count` a run made of one
// series is its warm-up: the first, when the run has more than one. The one
// definition of a warm-up for every output.
bool IsWarmUp(std::size_t index, std::size_t count);

// The median of the run's measurements of the series, its warm-up left out;
// empty when the run has none.
std::optional<double> RunValue(const double* measurements, std::size_t count);
inline std::optional<double> RunValue(const std::vector<double>& measurements) {
  return RunValue(measurements.data(), measurements.size());
}

// The measurements of the run without its warm-up, in the order measured.
std::vector<double> TestMeasurements(const double* measurements, std::size_t count);

}  // namespace kalvor::stats
