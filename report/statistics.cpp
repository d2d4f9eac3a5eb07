/*
 * Computes summary figures, quantiles and outliers of a list of times. Describe gathers the
 * figures of one series and gets its median from Median, which selects instead of sorting.
 * QuartilesOf sorts a copy for SortedQuantile, and TukeyOutliers builds its limits on those
 * quartiles.
 */
#include "report/statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

SeriesStatistics Describe(const std::vector<double>& times) {
  SeriesStatistics figures;
  figures.count = static_cast<int>(times.size());
  if (times.empty()) return figures;
  const auto [minimum, maximum] = std::minmax_element(times.begin(), times.end());
  const size_t n = times.size();
  const double mean = std::accumulate(times.begin(), times.end(), 0.0) / n;
  figures.first = times.front();
  figures.mean = mean;
  figures.median = Median(times);
  figures.minimum = *minimum;
  figures.maximum = *maximum;
  if (n >= 2) {
    double squares = 0.0;
    for (double time : times) squares += (time - mean) * (time - mean);
    figures.deviation = std::sqrt(squares / (n - 1));
  }
  return figures;
}

// Needs ascending, non-empty values and p from 0 to 1. It interpolates between neighbours: for
// four values and p = 0.25 the position is 0.75, three quarters of the way from the first to the
// second.
double SortedQuantile(const std::vector<double>& sorted, double p) {
  const double position = (sorted.size() - 1) * p;
  const size_t below = static_cast<size_t>(std::floor(position));
  if (below + 1 >= sorted.size()) return sorted.back();
  return sorted[below] + (position - below) * (sorted[below + 1] - sorted[below]);
}

// Needs at least one value, and reorders its own copy.
double Median(std::vector<double> values) {
  // Selection rather than a full sort: the series can hold millions.
  const size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + half, values.end());
  const double upper = values[half];
  if (values.size() % 2 == 1) return upper;
  // After the selection the values before half are no larger than upper, so their maximum is the
  // other middle value: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
  return (*std::max_element(values.begin(), values.begin() + half) + upper) / 2.0;
}

Quartiles QuartilesOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {SortedQuantile(values, 0.25), SortedQuantile(values, 0.5), SortedQuantile(values, 0.75)};
}

// Returns positions in the caller's order. For 1, 2, 3, 4, 100 the quartiles are 2 and 4, the
// reach is 3, and only 100 lies outside -1 to 7, so the result is index 4.
std::vector<size_t> TukeyOutliers(const std::vector<double>& values) {
  std::vector<size_t> outliers;
  if (values.size() < 4) return outliers;
  const Quartiles quartiles = QuartilesOf(values);
  const double reach = 1.5 * (quartiles.upper - quartiles.lower);
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] < quartiles.lower - reach || values[i] > quartiles.upper + reach) {
      outliers.push_back(i);
    }
  }
  return outliers;
}
