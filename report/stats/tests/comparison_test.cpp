// The report's one way of comparing a series: each scale's figures are the
// tests' own (checked against scipy in their tests), chosen as ChooseScale says.
#include "report/stats/comparison.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kalvor::stats;

namespace {

TEST(CompareRunsTest, TakesTheScaleTheValuesAllow) {
  // Means of 1.282 and 1.5775 are over a thousand steps of 0.001, and no value is zero, so the
  // logs apply.
  const std::vector<double> longA = {1.21, 1.35, 1.18, 1.40, 1.27}, longB = {1.52, 1.61, 1.48, 1.70};
  const Result<RunComparison> onLogs = CompareRuns(longA, longB, 6, 0.001, 0.05);
  ASSERT_TRUE(onLogs) << "refusal " << static_cast<int>(onLogs.reason);
  const Result<RatioTest> ratio = WelchRatio(longA, longB, 6, 0.001);
  EXPECT_EQ(onLogs->scale.scale, Scale::kLog);
  // Exact equality, not nearness: the comparison must hand on the test's own figures for the same
  // family of 6 and step.
  EXPECT_EQ(onLogs->ratio, ratio->ratio);
  EXPECT_EQ(onLogs->low, ratio->low);
  EXPECT_EQ(onLogs->high, ratio->high);
  EXPECT_EQ(onLogs->different, ratio->different);
  EXPECT_EQ(onLogs->relativeSd, ratio->pooledSd);
  EXPECT_FALSE(onLogs->difference);
  // The margin 0.05 goes to the equivalence test, which takes no family size.
  EXPECT_EQ(onLogs->equivalence.p, EquivalentRatio(longA, longB, 0.05, 0.001)->p);

  // The single 0.0 in zoomA puts both groups on the linear scale, and the zero is the reason given
  // however short the means are.
  const std::vector<double> zoomA = {0.005, 0.004, 0.0, 0.006}, zoomB = {0.015, 0.014, 0.016};
  const Result<RunComparison> onValues = CompareRuns(zoomA, zoomB, 6, 0.001, 0.05);
  ASSERT_TRUE(onValues) << "refusal " << static_cast<int>(onValues.reason);
  const Result<DifferenceTest> difference = WelchDifference(zoomA, zoomB, 6, 0.001);
  EXPECT_EQ(onValues->scale.scale, Scale::kLinear);
  EXPECT_EQ(onValues->scale.reason, ScaleReason::kZeroValue);
  ASSERT_TRUE(onValues->difference);
  EXPECT_EQ(onValues->difference->difference, difference->difference);
  // low and high bound the ratio on this scale too; the bounds of the difference itself stay
  // inside `difference`.
  EXPECT_EQ(onValues->low, difference->ratioLow);
  EXPECT_EQ(onValues->high, difference->ratioHigh);
  EXPECT_EQ(onValues->different, difference->different);
  EXPECT_EQ(onValues->relativeSd, difference->relativeSd);
  EXPECT_EQ(onValues->equivalence.p, EquivalentMeans(zoomA, zoomB, 0.05, 0.001)->p);

  // With zeros throughout there is no scale to choose, and the refusal reaches the caller.
  EXPECT_EQ(CompareRuns({0, 0}, {0, 0}, 1, 0.001, 0.05).reason, Refusal::kAllZero);
}

TEST(ScoreTermTest, ALinearTermMovesTheScoreAsALogWould) {
  // The third argument has no effect on the log scale, hence the arbitrary 99. The linear terms
  // below differ by 1, near log 3, about 1.10, for the same threefold change.
  EXPECT_DOUBLE_EQ(ScoreTerm(2.0, Scale::kLog, 99), std::log(2.0));
  // Means 5 and 15: the terms' difference is 2 (3 - 1) / (3 + 1) = 1.
  EXPECT_DOUBLE_EQ(ScoreTerm(0.015, Scale::kLinear, 0.010) - ScoreTerm(0.005, Scale::kLinear, 0.010),
                   1.0);
  // A zero mean gives a finite term here, where its log would be minus infinity.
  EXPECT_EQ(ScoreTerm(0.0, Scale::kLinear, 0.010), 0.0);
}

}  // namespace
