#include <gtest/gtest.h>

#include <algorithm>

#include "report/analysis.h"
#include "report/log_parser.h"
#include "report/report_data.h"
#include "report/stats/descriptive.h"
#include "sample_logs.h"

using namespace kalvor::stats;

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

// The example run with its rotations of the edges replaced.
std::vector<std::string> RunWithEdges(const std::vector<std::string>& edges) {
  std::vector<std::string> lines = ExampleRunLines();
  const auto heading = std::find(lines.begin(), lines.end(), "Вращаем 2 раз");
  lines.erase(heading + 1, heading + 3);
  *heading = "Вращаем " + std::to_string(edges.size()) + " раз";
  std::vector<std::string> items;
  for (size_t i = 0; i < edges.size(); ++i) {
    items.push_back(std::to_string(i + 1) + ". Вращение сборки:    " + edges[i]);
  }
  lines.insert(heading + 1, items.begin(), items.end());
  return lines;
}

TEST(SamplesTest, PoolTheComparedRunsWithoutTheirWarmUps) {
  std::vector<std::string> lines;
  for (const auto& run :
       {RunWithEdges({"9.0", "1.0", "3.0"}), RunWithEdges({"8.0", "2.0"}), RunWithEdges({"7.0"})}) {
    lines.insert(lines.end(), run.begin(), run.end());
  }
  std::vector<std::string> damaged = RunWithEdges({"100.0", "100.0"});
  damaged.erase(std::find(damaged.begin(), damaged.end(), "1. Рендеринг сборки:    0.2500"));
  lines.insert(lines.end(), damaged.begin(), damaged.end());
  const std::vector<std::string> cut = RunWithEdges({"200.0", "200.0"});
  lines.insert(lines.end(), cut.begin(), cut.end() - 3);
  const LabelledLog log{"a", "a.log", ParseLog(LogBytes(lines))};
  ASSERT_EQ(log.log.runs.size(), 5u);
  EXPECT_EQ(log.log.runs[3].damage, unsigned(kCountMismatch));
  EXPECT_FALSE(log.log.runs[4].complete);

  EXPECT_EQ(ComparedRuns(log), 3);
  // A run with one measurement keeps it; the others lose their first.
  EXPECT_EQ(TestSample(log, Series::kRotateEdges), (std::vector<double>{1.0, 3.0, 2.0, 7.0}));
  EXPECT_EQ(WarmUpSample(log, Series::kRotateEdges), (std::vector<double>{9.0, 8.0, 7.0}));
  // Open and the display-mode switch are measured once a run: no warm-up.
  EXPECT_EQ(TestSample(log, Series::kOpen), (std::vector<double>{2.313, 2.313, 2.313}));
  EXPECT_EQ(TestSample(log, Series::kModeSwitch), (std::vector<double>{0.25, 0.25, 0.25}));
  EXPECT_TRUE(WarmUpSample(log, Series::kModeSwitch).empty());
  EXPECT_TRUE(TestSample(log, Series::kRegenerations).empty());
}

std::vector<std::string> RunWithOpen(const std::string& open) {
  std::vector<std::string> lines = ExampleRunLines();
  *std::find(lines.begin(), lines.end(), "Открытие сборки:    2.3130") = "Открытие сборки: " + open;
  return lines;
}

LabelledLog LogOf(const std::string& label, const std::vector<std::vector<std::string>>& runs) {
  std::vector<std::string> lines;
  for (const auto& run : runs) lines.insert(lines.end(), run.begin(), run.end());
  return {label, label + ".log", ParseLog(LogBytes(lines))};
}

bool HasNote(const Analysis& analysis, const std::string& part) {
  for (const std::string& note : analysis.notes) {
    if (note.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(AnalysisTest, AnEditedFigureIsFlaggedWithoutMovingTheMedian) {
  std::vector<std::vector<std::string>> runs(9, RunWithOpen("0.1000"));
  runs.push_back(RunWithOpen("0.9000"));
  const std::vector<LabelledLog> logs = {LogOf("a", runs)};
  const Analysis analysis = Analyse(logs, 0);
  const SeriesSummary& open = analysis.labels[0].series[static_cast<int>(Series::kOpen)];
  EXPECT_EQ(open.outliers, 1u);
  EXPECT_DOUBLE_EQ(*open.figures.median, 0.1);
  EXPECT_NEAR(*open.figures.mean, 0.18, 1e-12);
  EXPECT_TRUE(open.IsOutlier(0.9));
  EXPECT_FALSE(open.IsOutlier(0.1));
  EXPECT_TRUE(HasNote(analysis, "a: 1 of 10 measurements of open lie outside Tukey's fences"));
}

TEST(AnalysisTest, DamagedRunsStayOutAndTooFewRunsAreNamed) {
  std::vector<std::string> damaged = RunWithOpen("50.0000");
  damaged.erase(std::find(damaged.begin(), damaged.end(), "2. Вращение сборки:    1.3910"));
  const std::vector<LabelledLog> logs = {
      LogOf("a", {RunWithOpen("1.0"), RunWithOpen("1.1"), RunWithOpen("1.2")}),
      LogOf("b", {RunWithOpen("2.0"), RunWithOpen("2.1"), RunWithOpen("2.2"), damaged})};
  const Analysis analysis = Analyse(logs, 0);
  EXPECT_EQ(analysis.labels[1].damaged, 1);
  EXPECT_EQ(analysis.labels[1].compared, 3);
  ASSERT_EQ(analysis.comparisons.size(), 1u);
  const SeriesComparison& open = analysis.comparisons[0].series[static_cast<int>(Series::kOpen)];
  ASSERT_TRUE(open.comparison.has_value());
  // 3 against 3 apart: the exact test's smallest p, 2 / C(6, 3).
  EXPECT_DOUBLE_EQ(open.smallestP, 0.1);
  EXPECT_DOUBLE_EQ(open.comparison->ratio.ratio, 2.1 / 1.1);
  EXPECT_TRUE(
      HasNote(analysis, "b: 1 of 4 runs left out of the comparisons (0 incomplete, 1 damaged)"));
  EXPECT_TRUE(HasNote(analysis,
                      "b against a: too few measurements for the test ever to reach p < "
                      "0.05 at open"));
  // No series can decide, so there is no overall figure either.
  EXPECT_FALSE(analysis.comparisons[0].composite.has_value());
}

}  // namespace
