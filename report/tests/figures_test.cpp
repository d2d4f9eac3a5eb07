#include <gtest/gtest.h>

#include "report/report_data.h"
#include "report/statistics.h"

namespace {

TEST(StatisticsTest, DescribesAKnownSeries) {
  const SeriesStatistics even = Describe({4.0, 1.0, 3.0, 2.0});
  EXPECT_EQ(even.count, 4);
  EXPECT_EQ(even.first, 4.0);
  EXPECT_DOUBLE_EQ(*even.mean, 2.5);
  EXPECT_DOUBLE_EQ(*even.median, 2.5);
  EXPECT_EQ(even.minimum, 1.0);
  EXPECT_EQ(even.maximum, 4.0);
  EXPECT_NEAR(*even.deviation, 1.2909944487358056, 1e-15);

  const SeriesStatistics odd = Describe({5.0, 1.0, 3.0});
  EXPECT_DOUBLE_EQ(*odd.median, 3.0);
  EXPECT_DOUBLE_EQ(*odd.deviation, 2.0);

  const SeriesStatistics one = Describe({0.25});
  EXPECT_EQ(one.mean, 0.25);
  EXPECT_EQ(one.median, 0.25);
  EXPECT_FALSE(one.deviation.has_value());

  const SeriesStatistics none = Describe({});
  EXPECT_EQ(none.count, 0);
  EXPECT_FALSE(none.first || none.mean || none.median || none.minimum || none.maximum);
}

RunRecord CompleteRun(double open, std::vector<double> edges) {
  RunRecord run;
  run.complete = true;
  run.openTime = open;
  run.zoomTime = 0.0;
  run.Series(SeriesKind::kRotateEdges).times = edges;
  return run;
}

TEST(ComparisonTest, LabelsPoolTheirCompleteRunsAndRatiosReferToTheFirst) {
  LabelledLog base{"a", "a.log", {}};
  base.log.runs = {CompleteRun(2.0, {1.0, 3.0}), CompleteRun(4.0, {2.0})};
  RunRecord incomplete = CompleteRun(100.0, {100.0});
  incomplete.complete = false;
  base.log.runs.push_back(incomplete);
  LabelledLog other{"b", "b.log", {}};
  other.log.runs = {CompleteRun(4.5, {3.0, 6.0})};

  const RowFigures a = FiguresOfLabel(base);
  EXPECT_EQ(CompleteRuns(base), 2);
  EXPECT_DOUBLE_EQ(*a.openTime, 3.0);
  EXPECT_EQ(a.series[0].count, 3);
  EXPECT_DOUBLE_EQ(*a.series[0].mean, 2.0);

  const RatioFigures ratios = Ratios(FiguresOfLabel(other), a);
  EXPECT_DOUBLE_EQ(*ratios.openTime, 1.5);
  EXPECT_FALSE(ratios.zoomTime.has_value()) << "a zero base has no ratio";
  EXPECT_DOUBLE_EQ(*ratios.series[0][1], 4.5 / 2.0);  // mean
  EXPECT_DOUBLE_EQ(*ratios.series[0][3], 3.0 / 1.0);  // minimum
  EXPECT_FALSE(ratios.series[1][1].has_value()) << "no render measurements on either side";
}

}  // namespace
