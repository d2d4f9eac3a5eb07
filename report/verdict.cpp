/*
 * Turns two samples into a comparison and comparisons into English sentences. Compare joins a
 * ratio of medians with a Mann-Whitney U test, and VerdictLine words its result. Composite pools
 * several comparisons into one ratio, which CompositeLine words. Ratios are stored as candidate
 * over baseline throughout; only FactorOf inverts them, for display.
 */
#include "report/verdict.h"

#include <fmt/format.h>

#include <cmath>

#include "report/stats/constants.h"

using namespace kalvor::stats;

namespace {

// Both tests are strict, so an interval that ends exactly at 1.0 does not count as a difference.
bool ExcludesOne(double low, double high) { return low > 1.0 || high < 1.0; }

// "1.30x slower than A" with "1.21-1.39", or the inverse for a faster candidate.
struct Factor {
  std::string words;
  std::string interval;
};
Factor FactorOf(double ratio, double low, double high, const std::string& baseline) {
  if (ratio >= 1.0) {
    return {fmt::format("{:.2f}x slower than {}", ratio, baseline),
            fmt::format("{:.2f}-{:.2f}", low, high)};
  }
  return {fmt::format("{:.2f}x faster than {}", 1 / ratio, baseline),
          fmt::format("{:.2f}-{:.2f}", 1 / high, 1 / low)};
}

}  // namespace

std::optional<Comparison> Compare(const std::vector<double>& baseline,
                                  const std::vector<double>& candidate) {
  const std::optional<RatioInterval> ratio = MedianRatio(baseline, candidate);
  // The two calls take their samples in opposite order; the ratio is still candidate over
  // baseline.
  const std::optional<UTestResult> test = MannWhitneyU(candidate, baseline);
  if (!ratio || !test) return std::nullopt;
  const bool significant =
      test->pValue < kSignificanceLevel && ExcludesOne(ratio->low, ratio->high);
  return Comparison{*ratio, *test, significant};
}

std::optional<CompositeRatio> Composite(const std::vector<Comparison>& comparisons) {
  if (comparisons.empty()) return std::nullopt;
  double logSum = 0.0, squares = 0.0;
  for (const Comparison& comparison : comparisons) {
    // Averaging logs makes opposite changes cancel: ratios of 2 and 0.5 give a center of 0 and a
    // composite of 1.
    logSum += std::log(comparison.ratio.ratio);
    const double error = (std::log(comparison.ratio.high) - std::log(comparison.ratio.low)) /
                         (2 * kNormalQuantile975);
    squares += error * error;
  }
  const double k = double(comparisons.size());
  // Two series with errors 0.03 and 0.04 give sqrt(0.0025) / 2 = 0.025. The bounds are symmetric
  // around the center on the log scale, and so not around the ratio itself.
  const double center = logSum / k, error = std::sqrt(squares) / k;
  return CompositeRatio{std::exp(center), std::exp(center - kNormalQuantile975 * error),
                        std::exp(center + kNormalQuantile975 * error), int(comparisons.size())};
}

std::string FormatPValue(double p) {
  // Below this limit the general format would switch to an exponent, such as 5e-05.
  if (p < 0.0001) return "p < 0.0001";
  return fmt::format("p = {:.2g}", p);
}

std::string VerdictLine(const std::string& candidate, const std::string& baseline,
                        const std::string& series, const Comparison& comparison) {
  const RatioInterval& r = comparison.ratio;
  if (!comparison.significant) {
    return fmt::format(
        "no significant difference between {} and {} at {} (ratio {:.2f}, 95 % CI {:.2f}-{:.2f}, "
        "{})",
        candidate, baseline, series, r.ratio, r.low, r.high, FormatPValue(comparison.test.pValue));
  }
  const Factor factor = FactorOf(r.ratio, r.low, r.high, baseline);
  return fmt::format("{} is {} at {} (95 % CI {}, {})", candidate, factor.words, series,
                     factor.interval, FormatPValue(comparison.test.pValue));
}

std::string CompositeLine(const std::string& candidate, const std::string& baseline,
                          const CompositeRatio& composite) {
  if (!ExcludesOne(composite.low, composite.high)) {
    return fmt::format(
        "Overall, no significant difference between {} and {} (geometric mean {:.2f} of {} "
        "series, 95 % CI {:.2f}-{:.2f})",
        candidate, baseline, composite.ratio, composite.series, composite.low, composite.high);
  }
  const Factor factor = FactorOf(composite.ratio, composite.low, composite.high, baseline);
  return fmt::format("Overall, {} is {} (geometric mean of {} series, 95 % CI {})", candidate,
                     factor.words, composite.series, factor.interval);
}
