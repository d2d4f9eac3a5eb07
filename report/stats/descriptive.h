// Descriptive figures of a sample: summary, quantiles, Tukey's fences.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace kalvor::stats {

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
// The same of non-empty measurements whose median is known.
SeriesStatistics Describe(const std::vector<double>& times, double median);

// The p-quantile (0 <= p <= 1) of sorted, non-empty values, interpolated
// linearly between the two nearest ranks: position (n - 1) p.
double SortedQuantile(const std::vector<double>& sorted, double p);

// The median of non-empty values, in any order.
double Median(std::vector<double> values);
// The same of sorted values.
double SortedMedian(const std::vector<double>& sorted);

struct Quartiles {
  double lower;   // 0.25 quantile
  double median;  // 0.5
  double upper;   // 0.75
};
// Quartiles of non-empty values, in any order, as SortedQuantile defines them.
Quartiles QuartilesOf(std::vector<double> values);
Quartiles SortedQuartiles(const std::vector<double>& sorted);

// Tukey's fences: Q1 - kTukeyReach IQR and Q3 + kTukeyReach IQR. A value
// outside [low, high] is an outlier.
struct TukeyFences {
  double low, high;
  bool Outside(double value) const { return value < low || value > high; }
};
TukeyFences FencesOf(const Quartiles& quartiles);

// Indices, ascending, of the values outside Tukey's fences. None below four
// values, where the quartiles say too little.
std::vector<size_t> TukeyOutliers(const std::vector<double>& values);
// The same with the values' quartiles known.
std::vector<size_t> TukeyOutliers(const std::vector<double>& values, const Quartiles& quartiles);

}  // namespace kalvor::stats
