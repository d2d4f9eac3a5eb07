/*
 * Finds the mean in one pass over the values and the variance in a second.
 */
#include "report/stats/moments.h"

namespace kalvor::stats {

Moments MomentsOf(const std::vector<double>& values) {
  const double origin = values.front(), n = double(values.size());
  double shift = 0.0;
  for (double value : values) shift += value - origin;
  // For 5, 7 and 9 the shift is 6 and the mean 5 + 6 / 3 = 7.
  const double mean = origin + shift / n;
  double squares = 0.0;
  for (double value : values) squares += (value - mean) * (value - mean);
  return {mean, n > 1 ? squares / (n - 1) : 0.0};
}

}  // namespace kalvor::stats
