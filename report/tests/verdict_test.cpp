#include "report/verdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

const std::vector<double> kSmall = {10.1, 10.4, 10.2, 10.6, 10.3, 10.5};

std::vector<double> Scaled(const std::vector<double>& values, double factor) {
  std::vector<double> scaled;
  for (double value : values) scaled.push_back(value * factor);
  return scaled;
}

// The two ends of "95 % CI low-high" in a line.
std::pair<double, double> IntervalIn(const std::string& line) {
  double low = 0, high = 0;
  const size_t at = line.find("95 % CI ");
  EXPECT_NE(at, std::string::npos) << line;
  EXPECT_EQ(std::sscanf(line.c_str() + at, "95 %% CI %lf-%lf", &low, &high), 2) << line;
  return {low, high};
}

TEST(VerdictTest, NamesTheSlowerOrFasterSideWhenTestAndIntervalAgree) {
  // scipy.stats.mannwhitneyu(large, small, method='exact') for any 6 against 6 that do not
  // overlap -> p 0.0021645021645021645.
  const Comparison slower = *Compare(kSmall, Scaled(kSmall, 1.3));
  EXPECT_TRUE(slower.significant);
  EXPECT_NEAR(slower.test.pValue, 0.0021645021645021645, 1e-12);
  const std::string slowerLine = VerdictLine("B", "A", "rotation, edges", slower);
  EXPECT_EQ(slowerLine.rfind("B is 1.30x slower than A at rotation, edges (95 % CI ", 0), 0u)
      << slowerLine;
  EXPECT_EQ(slowerLine.substr(slowerLine.size() - 13), ", p = 0.0022)") << slowerLine;
  const auto [slowLow, slowHigh] = IntervalIn(slowerLine);
  EXPECT_LE(slowLow, 1.30);
  EXPECT_GE(slowHigh, 1.30);

  const Comparison faster = *Compare(Scaled(kSmall, 1.25), kSmall);
  EXPECT_TRUE(faster.significant);
  const std::string fasterLine = VerdictLine("B", "A", "render", faster);
  EXPECT_EQ(fasterLine.rfind("B is 1.25x faster than A at render (95 % CI ", 0), 0u) << fasterLine;
  // The inverted interval, low end first.
  const auto [fastLow, fastHigh] = IntervalIn(fasterLine);
  EXPECT_LE(fastLow, 1.25) << fasterLine;
  EXPECT_GE(fastHigh, 1.25) << fasterLine;
  EXPECT_GT(fastLow, 1.0) << fasterLine;
}

TEST(VerdictTest, NoDifferenceWhenEitherTestOrIntervalDoubts) {
  // scipy.stats.mannwhitneyu(b, a, method='exact') -> p 0.18065268065268064
  const Comparison overlapping =
      *Compare({0.52, 0.61, 0.47, 0.55, 0.58, 0.49}, {0.57, 0.63, 0.50, 0.66, 0.60, 0.54, 0.59});
  EXPECT_FALSE(overlapping.significant);
  const std::string line = VerdictLine("B", "A", "rotation, shaded", overlapping);
  EXPECT_EQ(line.rfind("no significant difference between B and A at rotation, shaded (ratio ", 0),
            0u)
      << line;
  EXPECT_EQ(line.substr(line.size() - 11), ", p = 0.18)") << line;

  // 3 against 3 apart: the interval excludes 1, but p cannot go below 0.1.
  const Comparison few = *Compare({1.0, 1.1, 1.2}, {2.0, 2.1, 2.2});
  EXPECT_GT(few.ratio.low, 1.0);
  EXPECT_DOUBLE_EQ(few.test.pValue, 0.1);
  EXPECT_FALSE(few.significant);

  EXPECT_FALSE(Compare({}, {1.0}));
  EXPECT_FALSE(Compare({1.0, NAN}, {1.0}));
}

TEST(VerdictTest, FormatsPValues) {
  const std::pair<double, const char*> cases[] = {{0.41, "p = 0.41"},      {0.0004, "p = 0.0004"},
                                                  {0.00123, "p = 0.0012"}, {1.0, "p = 1"},
                                                  {0.05, "p = 0.05"},      {0.00001, "p < 0.0001"}};
  for (const auto& [p, text] : cases) EXPECT_EQ(FormatPValue(p), text);
}

Comparison WithInterval(double ratio, double low, double high) {
  return Comparison{{ratio, low, high}, {0.0, 0.01, true}, true};
}

TEST(CompositeTest, GeometricMeanWithErrorsAddedOnTheLogScale) {
  // scipy.stats.gmean([1.3, 0.8, 1.1]) -> 1.0458643063511968
  const CompositeRatio mixed = *Composite(
      {WithInterval(1.3, 1.2, 1.4), WithInterval(0.8, 0.7, 0.9), WithInterval(1.1, 1.0, 1.2)});
  EXPECT_NEAR(mixed.ratio, 1.0458643063511968, 1e-12);
  EXPECT_EQ(mixed.series, 3);
  EXPECT_LT(mixed.low, mixed.ratio);
  EXPECT_GT(mixed.high, mixed.ratio);

  // One interval symmetric in logs comes back as it was; k equal ones narrow it by sqrt(k).
  const Comparison one = WithInterval(1.5, 1.5 / 1.2, 1.5 * 1.2);
  const CompositeRatio single = *Composite({one});
  EXPECT_NEAR(single.low, one.ratio.low, 1e-12);
  EXPECT_NEAR(single.high, one.ratio.high, 1e-12);
  const CompositeRatio four = *Composite({one, one, one, one});
  EXPECT_NEAR(four.ratio, 1.5, 1e-12);
  EXPECT_NEAR(std::log(four.high / four.ratio), std::log(1.2) / 2, 1e-12);
  EXPECT_FALSE(Composite({}));

  EXPECT_EQ(CompositeLine("B", "A", four),
            "Overall, B is 1.50x slower than A (geometric mean of 4 series, 95 % CI 1.37-1.64)");
  EXPECT_EQ(
      CompositeLine("B", "A", mixed)
          .rfind("Overall, no significant difference between B and A (geometric mean 1.05 of 3 "
                 "series, 95 % CI ",
                 0),
      0u)
      << CompositeLine("B", "A", mixed);
}

}  // namespace
