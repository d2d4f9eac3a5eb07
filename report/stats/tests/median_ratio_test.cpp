#include "report/stats/median_ratio.h"

#include <gtest/gtest.h>

#include <cmath>

#include "spread_values.h"

using namespace kalvor::stats;

namespace {

// Reference intervals from scipy 1.10.1 (Debian python3-scipy), a bootstrap
// of its own RNG, so they agree with ours only within the resampling noise:
//   ratio = lambda b, c, axis=-1: np.median(c, axis=axis) / np.median(b, axis=axis)
//   scipy.stats.bootstrap((b, c), ratio, method='percentile', vectorized=True, ...)
struct ReferenceCase {
  int n;
  double shift;
  double ratio, low, high;  // scipy
  double tolerance;         // of each end, relative to the interval's half width
};

TEST(MedianRatioTest, AgreesWithAnIndependentBootstrap) {
  const ReferenceCase cases[] = {
      // b = Spread(15, 1.0, 1), c = Spread(15, 1.1, 3), n_resamples=20000
      //   -> ratio 1.1181258175856907, CI (1.0540599937999937, 1.1947150978087417)
      {15, 1.1, 1.1181258175856907, 1.0540599937999937, 1.1947150978087417, 0.1},
      // 12000 each, c = Spread(12000, 1.01, 3), n_resamples=2000: our large-sample interval
      //   -> ratio 1.0100332144397097, CI (1.0077000740366262, 1.0124202334530346)
      {12000, 1.01, 1.0100332144397097, 1.0077000740366262, 1.0124202334530346, 0.15},
  };
  for (const ReferenceCase& c : cases) {
    const std::optional<RatioInterval> interval =
        MedianRatio(Spread(c.n, 1.0, 1), Spread(c.n, c.shift, 3));
    ASSERT_TRUE(interval) << c.n;
    EXPECT_NEAR(interval->ratio, c.ratio, 1e-12) << c.n;
    const double halfWidth = (c.high - c.low) / 2;
    EXPECT_NEAR(interval->low, c.low, c.tolerance * halfWidth) << c.n;
    EXPECT_NEAR(interval->high, c.high, c.tolerance * halfWidth) << c.n;
  }
}

TEST(MedianRatioTest, IntervalHoldsTheRatioNarrowsWithDataAndIsRepeatable) {
  double previousWidth = INFINITY;
  for (int n : {5, 40, 400, 15000}) {
    const std::vector<double> base = Spread(n, 1.0, 1), candidate = Spread(n, 1.02, 3);
    const RatioInterval interval = *MedianRatio(base, candidate);
    EXPECT_LE(interval.low, interval.ratio) << n;
    EXPECT_GE(interval.high, interval.ratio) << n;
    const double width = interval.high - interval.low;
    EXPECT_GT(width, 0) << n;
    EXPECT_LT(width, previousWidth) << n;
    previousWidth = width;
    const RatioInterval again = *MedianRatio(base, candidate);
    EXPECT_EQ(again.low, interval.low) << "the seed is fixed";
    EXPECT_EQ(again.high, interval.high);
  }
}

TEST(MedianRatioTest, BothMethodsAgreeWhereOneTakesOver) {
  const int half = static_cast<int>(kBootstrapLimit / 2);
  const RatioInterval bootstrap = *MedianRatio(Spread(half, 1.0, 1), Spread(half, 1.01, 3));
  const RatioInterval large = *MedianRatio(Spread(half + 1, 1.0, 1), Spread(half + 1, 1.01, 3));
  const double width = bootstrap.high - bootstrap.low;
  EXPECT_NEAR(large.low, bootstrap.low, 0.1 * width);
  EXPECT_NEAR(large.high, bootstrap.high, 0.1 * width);
}

TEST(MedianRatioTest, ShiftDecidesWhetherTheIntervalHoldsOne) {
  // 6 rotations each, 30 % apart, as two window sizes give.
  const std::vector<double> small = {10.1, 10.4, 10.2, 10.6, 10.3, 10.5};
  std::vector<double> large;
  for (double t : small) large.push_back(t * 1.3);
  const RatioInterval slower = *MedianRatio(small, large);
  EXPECT_GT(slower.low, 1.0);
  EXPECT_NEAR(slower.ratio, 1.3, 1e-12);
  const RatioInterval faster = *MedianRatio(large, small);
  EXPECT_LT(faster.high, 1.0);
  const RatioInterval same = *MedianRatio(Spread(30, 1.0, 1), Spread(30, 1.0, 3));
  EXPECT_LT(same.low, 1.0);
  EXPECT_GT(same.high, 1.0);
}

TEST(MedianRatioTest, RefusesWhatHasNoRatio) {
  EXPECT_FALSE(MedianRatio({}, {1.0}));
  EXPECT_FALSE(MedianRatio({1.0}, {}));
  EXPECT_FALSE(MedianRatio({0.0, 0.0, 1.0}, {1.0})) << "a baseline median of zero";
  EXPECT_FALSE(MedianRatio({1.0, NAN}, {1.0}));
  EXPECT_FALSE(MedianRatio({1.0}, {1.0, INFINITY}));
  const RatioInterval single = *MedianRatio({2.0}, {3.0});
  EXPECT_EQ(single.low, 1.5);
  EXPECT_EQ(single.high, 1.5);
}

}  // namespace
