// Figures of one series of measurements.
#pragma once

#include <optional>
#include <vector>

struct SeriesStatistics {
  int count = 0;
  std::optional<double> first;
  std::optional<double> mean;
  std::optional<double> median;
  std::optional<double> minimum;
  std::optional<double> maximum;
  // The sample standard deviation (n - 1); none below two measurements.
  std::optional<double> deviation;
};

// Figures of the measurements; all empty when there are none.
SeriesStatistics Describe(const std::vector<double>& times);
