// Expected p-values from scipy 1.10.1 (Debian python3-scipy):
// scipy.stats.mannwhitneyu(x, y, method=...) gives U of x and the
// two-sided p-value; its asymptotic method corrects for ties and, by
// default, for continuity, as ours does.
#include "report/stats/mann_whitney.h"

#include <gtest/gtest.h>

#include <cmath>

#include "spread_values.h"

using namespace kalvor::stats;

namespace {

struct UCase {
  const char* name;
  std::vector<double> x, y;
  double u, p;
  bool exact;
};

TEST(MannWhitneyTest, MatchesScipy) {
  const UCase cases[] = {
      // mannwhitneyu(x, y, method='exact') -> (25.0, 0.007936507936507936)
      {"5 against 5, apart",
       {1.812, 1.835, 1.790, 1.850, 1.801},
       {1.391, 1.422, 1.405, 1.398, 1.410},
       25.0,
       0.007936507936507936,
       true},
      // method='exact' -> (31.0, 0.18065268065268064)
      {"7 against 6, overlapping",
       {0.57, 0.63, 0.50, 0.66, 0.60, 0.54, 0.59},
       {0.52, 0.61, 0.47, 0.55, 0.58, 0.49},
       31.0,
       0.18065268065268064,
       true},
      // method='exact' -> (9.0, 0.1)
      {"3 against 3, apart", {4, 5, 6}, {1, 2, 3}, 9.0, 0.1, true},
      // method='exact' -> (1.0, 1.0)
      {"1 against 1", {2}, {1}, 1.0, 1.0, true},
      // mannwhitneyu(Spread(60, 1.03, 3), Spread(40, 1.0, 1), method='exact')
      //   -> (1608.0, 0.003825535255251802)
      {"60 against 40, exact", Spread(60, 1.03, 3), Spread(40, 1.0, 1), 1608.0,
       0.003825535255251802, true},
      // method='asymptotic' -> (34.5, 0.057517679283802636)
      {"ties",
       {0.11, 0.12, 0.12, 0.14, 0.13, 0.12, 0.15},
       {0.10, 0.10, 0.11, 0.12, 0.10, 0.13},
       34.5,
       0.057517679283802636,
       false},
      // mannwhitneyu(Spread(70, 1.03, 3), Spread(60, 1.0, 1), method='asymptotic')
      //   -> (2808.0, 0.0009527255265945318)
      {"70 against 60, large", Spread(70, 1.03, 3), Spread(60, 1.0, 1), 2808.0,
       0.0009527255265945318, false},
      // method='asymptotic' -> (4.5, 1.0)
      {"all tied", {1, 1, 1}, {1, 1, 1}, 4.5, 1.0, false},
  };
  for (const UCase& c : cases) {
    const std::optional<UTestResult> result = MannWhitneyU(c.x, c.y);
    ASSERT_TRUE(result) << c.name;
    EXPECT_DOUBLE_EQ(result->u, c.u) << c.name;
    EXPECT_NEAR(result->pValue, c.p, 1e-9 * std::max(1.0, c.p)) << c.name;
    EXPECT_EQ(result->exact, c.exact) << c.name;
    // Two-sided: swapping the samples changes U, not p.
    const std::optional<UTestResult> swapped = MannWhitneyU(c.y, c.x);
    EXPECT_NEAR(swapped->pValue, result->pValue, 1e-12) << c.name;
    EXPECT_DOUBLE_EQ(swapped->u, c.x.size() * c.y.size() - c.u) << c.name;
  }
}

TEST(MannWhitneyTest, RefusesEmptyAndNonFiniteSamples) {
  EXPECT_FALSE(MannWhitneyU({}, {1.0}));
  EXPECT_FALSE(MannWhitneyU({1.0}, {}));
  EXPECT_FALSE(MannWhitneyU({1.0, NAN}, {2.0}));
  EXPECT_FALSE(MannWhitneyU({1.0}, {INFINITY}));
}

TEST(MannWhitneyTest, SmallestExactPValue) {
  // 2 / scipy.special.comb(n1 + n2, n1): 3, 3 -> 0.1; 5, 5 -> 0.007936507936507936;
  // 2, 2 -> 0.3333333333333333; 6, 6 -> 0.0021645021645021645; 20, 30 -> 4.243652513534886e-14.
  EXPECT_DOUBLE_EQ(SmallestExactPValue(3, 3), 0.1);
  EXPECT_DOUBLE_EQ(SmallestExactPValue(5, 5), 0.007936507936507936);
  EXPECT_DOUBLE_EQ(SmallestExactPValue(2, 2), 1.0 / 3);
  EXPECT_NEAR(SmallestExactPValue(6, 6), 0.0021645021645021645, 1e-15);
  EXPECT_NEAR(SmallestExactPValue(20, 30) / 4.243652513534886e-14, 1.0, 1e-9);
  EXPECT_EQ(SmallestExactPValue(1, 1), 1.0);
  EXPECT_EQ(SmallestExactPValue(0, 5), 1.0);
  // The exact test reaches it when the samples do not overlap.
  EXPECT_DOUBLE_EQ(MannWhitneyU({4, 5, 6}, {1, 2, 3})->pValue, SmallestExactPValue(3, 3));
}

}  // namespace
