// The ratio of two samples' medians with its 95 % confidence interval.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace kalvor::stats {

struct RatioInterval {
  double ratio;  // median(candidate) / median(baseline)
  double low;    // 95 % confidence interval of the ratio
  double high;
};

// Up to this many values in the two samples together, the interval is a
// percentile bootstrap: 2,000 resamples of each sample with replacement,
// drawn with a fixed seed, so the same samples always give the same
// interval on every platform. Beyond it, where resampling would cost too
// much and the normal approximation holds, the interval comes from the
// medians' standard errors (each from the distribution-free order-statistic
// interval of a median) combined on the log scale.
const size_t kBootstrapLimit = 20000;

// Empty when a sample is empty, holds a value that is not finite, or has a
// median that is not above zero. A resampled baseline median of zero makes
// that resample's ratio infinite, which can make the high end infinite.
std::optional<RatioInterval> MedianRatio(const std::vector<double>& baseline,
                                         const std::vector<double>& candidate);

}  // namespace kalvor::stats
