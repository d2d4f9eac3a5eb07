// Quantiles and outliers against numpy 1.24 (Debian python3-numpy), whose
// default quantile interpolates linearly at position (n - 1) p as ours does.
#include "report/stats/descriptive.h"

#include <gtest/gtest.h>

using namespace kalvor::stats;

namespace {

TEST(QuantileTest, MatchesNumpyOnUnsortedValues) {
  // numpy.quantile([0.3, 0.1, 0.7, 0.2, 0.9, 0.4, 0.25], [0.25, 0.5, 0.75])
  //   -> [0.225, 0.3, 0.55]
  const std::vector<double> values = {0.3, 0.1, 0.7, 0.2, 0.9, 0.4, 0.25};
  const Quartiles quartiles = QuartilesOf(values);
  EXPECT_NEAR(quartiles.lower, 0.225, 1e-12);
  EXPECT_NEAR(quartiles.median, 0.3, 1e-12);
  EXPECT_NEAR(quartiles.upper, 0.55, 1e-12);
  EXPECT_DOUBLE_EQ(Median(values), 0.3);
  EXPECT_DOUBLE_EQ(Median({4.0, 1.0, 3.0, 2.0}), 2.5);
  EXPECT_DOUBLE_EQ(Median({0.25}), 0.25);
  const std::vector<double> sorted = {1.0, 2.0};
  EXPECT_DOUBLE_EQ(SortedQuantile(sorted, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(SortedQuantile(sorted, 1.0), 2.0);
}

TEST(TukeyOutliersTest, FlagsValuesOutsideTheFences) {
  // An edited 0.9 among 0.1s: numpy.quantile(..., [0.25, 0.75]) -> [0.1, 0.1].
  std::vector<double> edited(8, 0.1);
  edited.insert(edited.begin() + 3, 0.9);
  EXPECT_EQ(TukeyOutliers(edited), std::vector<size_t>({3}));
  // numpy.quantile([1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 3.0, -0.5], [0.25, 0.75]) -> [1.075, 1.425]:
  // fences 0.55 and 1.95, so 3.0 and -0.5 are out, 1.5 is in.
  EXPECT_EQ(TukeyOutliers({1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 3.0, -0.5}), std::vector<size_t>({6, 7}));
  EXPECT_TRUE(TukeyOutliers({1.0, 1.1, 1.2, 1.3, 1.4, 1.5}).empty());
  EXPECT_TRUE(TukeyOutliers({0.1, 0.1, 5.0}).empty()) << "too few values to judge";
}

TEST(TukeyOutliersTest, TheFencesLieOneAndAHalfInterquartileRangesOut) {
  // Quartiles 1 and 3 whatever the last value (positions 2 and 6 of nine),
  // so the fences are -2 and 6: a value 1.45 ranges out is in, 1.55 out.
  struct Case {
    const char* name;
    std::vector<double> values;
    std::vector<size_t> outliers;
  } cases[] = {
      {"1.45 ranges above", {1, 1, 1, 2, 2, 2, 3, 3, 5.9}, {}},
      {"1.55 ranges above", {1, 1, 1, 2, 2, 2, 3, 3, 6.1}, {8}},
      {"1.45 ranges below", {1, 1, 1, 2, 2, 3, 3, 3, -1.9}, {}},
      {"1.55 ranges below", {1, 1, 1, 2, 2, 3, 3, 3, -2.1}, {8}},
  };
  for (const Case& c : cases) EXPECT_EQ(TukeyOutliers(c.values), c.outliers) << c.name;
}

}  // namespace
