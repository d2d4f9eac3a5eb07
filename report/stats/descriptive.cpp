/*
 * Summarises a sample and finds its outliers. Means and deviations are summed on scaled values,
 * while medians come from selection or from sorted input. Quartiles are interpolated quantiles of
 * a sorted copy; they set the fences that TukeyOutliers holds each value against. The functions
 * that take sorted values rely on the caller for the order and do not check it.
 */
#include "report/stats/descriptive.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "report/stats/constants.h"

namespace kalvor::stats {

SeriesStatistics Describe(const std::vector<double>& times) {
  return times.empty() ? SeriesStatistics() : Describe(times, Median(times));
}

// Needs at least one value: the extremes are dereferenced and front() is read without a check.
SeriesStatistics Describe(const std::vector<double>& times, double median) {
  SeriesStatistics figures;
  figures.count = static_cast<int>(times.size());
  const auto [minimum, maximum] = std::minmax_element(times.begin(), times.end());
  const size_t n = times.size();
  // Sums of values scaled by the largest magnitude, so that figures near the
  // edge of the double range stay finite.
  const double scale = std::max(std::fabs(*minimum), std::fabs(*maximum));
  // All zeros would otherwise divide 0 by 0 and make the mean NaN.
  const double unit = scale > 0 ? scale : 1.0;
  double sum = 0.0;
  for (double time : times) sum += time / unit;
  const double mean = sum / n;
  figures.first = times.front();
  figures.mean = mean * unit;
  figures.median = median;
  figures.minimum = *minimum;
  figures.maximum = *maximum;
  if (n >= 2) {
    double squares = 0.0;
    for (double time : times) squares += (time / unit - mean) * (time / unit - mean);
    // The squares are of scaled deviations, so the root is multiplied by the unit once.
    figures.deviation = std::sqrt(squares / (n - 1)) * unit;
  }
  return figures;
}

double SortedQuantile(const std::vector<double>& sorted, double p) {
  // Empty input would wrap size() - 1 round to a huge number. For 1, 2, 3, 4 and p = 0.25 the
  // position is 0.75, which gives 1.75.
  const double position = (sorted.size() - 1) * p;
  const size_t below = static_cast<size_t>(std::floor(position));
  // At p = 1 the position is the last index, with no neighbour above to interpolate towards.
  if (below + 1 >= sorted.size()) return sorted.back();
  return sorted[below] + (position - below) * (sorted[below + 1] - sorted[below]);
}

double Median(std::vector<double> values) {
  // Selection rather than a full sort: the series can hold millions.
  const size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + half, values.end());
  const double upper = values[half];
  if (values.size() % 2 == 1) return upper;
  // Selection leaves nothing larger than `upper` before `half`, so the lower middle value is the
  // maximum of that part: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
  return (*std::max_element(values.begin(), values.begin() + half) + upper) / 2.0;
}

double SortedMedian(const std::vector<double>& sorted) {
  const size_t half = sorted.size() / 2;
  return sorted.size() % 2 == 1 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2.0;
}

Quartiles QuartilesOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return SortedQuartiles(values);
}

Quartiles SortedQuartiles(const std::vector<double>& sorted) {
  return {SortedQuantile(sorted, 0.25), SortedQuantile(sorted, 0.5), SortedQuantile(sorted, 0.75)};
}

TukeyFences FencesOf(const Quartiles& quartiles) {
  const double reach = kTukeyReach * (quartiles.upper - quartiles.lower);
  return {quartiles.lower - reach, quartiles.upper + reach};
}

std::vector<size_t> TukeyOutliers(const std::vector<double>& values) {
  // The size is tested first so that QuartilesOf never gets an empty series.
  return values.size() < 4 ? std::vector<size_t>() : TukeyOutliers(values, QuartilesOf(values));
}

std::vector<size_t> TukeyOutliers(const std::vector<double>& values, const Quartiles& quartiles) {
  std::vector<size_t> outliers;
  if (values.size() < 4) return outliers;
  // With equal quartiles both fences fall on that value, so in 5, 5, 5, 5, 9 the 9 is an outlier.
  const TukeyFences fences = FencesOf(quartiles);
  for (size_t i = 0; i < values.size(); ++i) {
    if (fences.Outside(values[i])) outliers.push_back(i);
  }
  return outliers;
}

}  // namespace kalvor::stats
