#include "report/statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

SeriesStatistics Describe(const std::vector<double>& times) {
  SeriesStatistics figures;
  figures.count = static_cast<int>(times.size());
  if (times.empty()) return figures;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  const double mean = std::accumulate(times.begin(), times.end(), 0.0) / n;
  figures.first = times.front();
  figures.mean = mean;
  figures.median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
  figures.minimum = sorted.front();
  figures.maximum = sorted.back();
  if (n >= 2) {
    double squares = 0.0;
    for (double time : times) squares += (time - mean) * (time - mean);
    figures.deviation = std::sqrt(squares / (n - 1));
  }
  return figures;
}
