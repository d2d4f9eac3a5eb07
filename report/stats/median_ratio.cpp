/*
 * Divides the candidate's median by the baseline's and puts an interval around the ratio in one of
 * two ways. Up to kBootstrapLimit values in total, Bootstrap resamples both groups and reads
 * quantiles of the sorted ratios; above it, the relative errors of the two medians are combined.
 * MedianRatio checks the input first, and the helpers rely on that, since they divide by the
 * sample size and by the medians.
 */
#include "report/stats/median_ratio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "report/stats/constants.h"
#include "report/stats/descriptive.h"

namespace kalvor::stats {
namespace {

const int kResamples = 2000;
const std::uint64_t kSeed = 0x4B616C766F72ULL;

// A uniform index in [0, n), n > 0, by rejection: the engine's output
// sequence is fixed by the standard, unlike the std distributions.
size_t UniformIndex(std::mt19937_64& engine, size_t n) {
  const std::uint64_t range = n;
  // The largest multiple of range that fits, so that every index is as likely.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
  // With range 10 the limit is 2^64 - 6, so the six highest draws are thrown away and each
  // remainder stays equally likely.
  std::uint64_t draw;
  do {
    draw = engine();
  } while (draw >= limit);
  return static_cast<size_t>(draw % range);
}

double ResampledMedian(const std::vector<double>& sample, std::mt19937_64& engine,
                       std::vector<double>* scratch) {
  scratch->resize(sample.size());
  for (double& value : *scratch) value = sample[UniformIndex(engine, sample.size())];
  return Median(*scratch);
}

RatioInterval Bootstrap(const std::vector<double>& baseline, const std::vector<double>& candidate,
                        double ratio) {
  std::mt19937_64 engine(kSeed);
  std::vector<double> ratios, scratch;
  ratios.reserve(kResamples);
  for (int r = 0; r < kResamples; ++r) {
    // Both medians draw from the same engine, so swapping these two lines would change the
    // interval.
    const double base = ResampledMedian(baseline, engine, &scratch);
    const double value = ResampledMedian(candidate, engine, &scratch);
    // Infinity also replaces 0 / 0, whose NaN would break the ordering that the sort below needs.
    ratios.push_back(base > 0 ? value / base : std::numeric_limits<double>::infinity());
  }
  std::sort(ratios.begin(), ratios.end());
  return {ratio, SortedQuantile(ratios, 0.025), SortedQuantile(ratios, 0.975)};
}

// The relative standard error of a sample's median, from the order
// statistics that bound a 95 % interval of the median: n / 2 -+ z sqrt(n) / 2.
double RelativeMedianError(std::vector<double> sample, double median) {
  std::sort(sample.begin(), sample.end());
  const double n = double(sample.size());
  // For n = 10,000 the reach is about 98, giving indices 4902 and 5098. The clamps below matter
  // when a small sample is paired with a large one.
  const double reach = kNormalQuantile975 * std::sqrt(n) / 2;
  const size_t low = static_cast<size_t>(std::max(0.0, std::floor(n / 2 - reach)));
  const size_t high = static_cast<size_t>(std::min(n - 1, std::ceil(n / 2 + reach)));
  // The two bounds lie 2 z standard errors apart. Dividing by the median makes the error relative,
  // which is to first order the error of the median's log.
  return (sample[high] - sample[low]) / (2 * kNormalQuantile975) / median;
}

}  // namespace

std::optional<RatioInterval> MedianRatio(const std::vector<double>& baseline,
                                         const std::vector<double>& candidate) {
  if (baseline.empty() || candidate.empty()) return std::nullopt;
  const auto finite = [](double value) { return std::isfinite(value); };
  if (!std::all_of(baseline.begin(), baseline.end(), finite) ||
      !std::all_of(candidate.begin(), candidate.end(), finite)) {
    return std::nullopt;
  }
  const double base = Median(baseline), value = Median(candidate);
  if (!(base > 0) || !(value > 0)) return std::nullopt;
  const double ratio = value / base;
  if (baseline.size() + candidate.size() <= kBootstrapLimit) {
    return Bootstrap(baseline, candidate, ratio);
  }
  const double error =
      std::hypot(RelativeMedianError(baseline, base), RelativeMedianError(candidate, value));
  // An error of 0.01 gives factors of about 0.981 and 1.020; working through exp keeps the low end
  // from going below zero.
  return RatioInterval{ratio, ratio * std::exp(-kNormalQuantile975 * error),
                       ratio * std::exp(kNormalQuantile975 * error)};
}

}  // namespace kalvor::stats
