// Means and variances that are exact for equal values: sums are taken of
// the differences from the first value, so n equal values give that value
// and a variance of exactly 0, and a tie never looks like a tiny spread.
#pragma once

#include <vector>

namespace kalvor::stats {

struct Moments {
  double mean;
  double variance;  // with n - 1; 0 for a single value
};

// Of non-empty values.
Moments MomentsOf(const std::vector<double>& values);

}  // namespace kalvor::stats
