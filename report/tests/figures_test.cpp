/*
 * Checks the report's figures from log text through to the worded verdicts. Apart from the test of
 * Describe, which takes bare numbers, the runs are made by editing lines of the example run,
 * joined into log bytes and read back by ParseLog. Analyse then works on the labelled logs, and
 * the tests read its summaries and comparisons or the notes and verdicts worded from them. The
 * helpers look for lines of the example run by their exact text, so a change to its wording or
 * figures has to be followed here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "report/input/log_parser.h"
#include "report/model/analysis.h"
#include "report/model/report_data.h"
#include "report/stats/descriptive.h"
#include "report/words/notes.h"
#include "report/words/verdict.h"
#include "sample_logs.h"

using namespace kalvor;

using namespace kalvor::stats;

namespace {

TEST(StatisticsTest, DescribesAKnownSeries) {
  const SeriesStatistics even = Describe({4.0, 1.0, 3.0, 2.0});
  EXPECT_EQ(even.count, 4);
  // The first value is the first in the order given, which matters for a series in time order;
  // here it happens to be the maximum too.
  EXPECT_EQ(even.first, 4.0);
  EXPECT_DOUBLE_EQ(*even.mean, 2.5);
  EXPECT_DOUBLE_EQ(*even.median, 2.5);
  EXPECT_EQ(even.minimum, 1.0);
  EXPECT_EQ(even.maximum, 4.0);
  // The squared distances from 2.5 add up to 5, and the deviation divides by one less than the
  // count: the root of 5 / 3.
  EXPECT_NEAR(*even.deviation, 1.2909944487358056, 1e-15);

  const SeriesStatistics odd = Describe({5.0, 1.0, 3.0});
  EXPECT_DOUBLE_EQ(*odd.median, 3.0);
  // Distances of 2, 2 and 0 from the mean 3 give the root of 8 / 2.
  EXPECT_DOUBLE_EQ(*odd.deviation, 2.0);

  const SeriesStatistics one = Describe({0.25});
  EXPECT_EQ(one.mean, 0.25);
  EXPECT_EQ(one.median, 0.25);
  // One value leaves nothing to divide by, so the deviation is absent rather than zero.
  EXPECT_FALSE(one.deviation.has_value());

  // An empty series is allowed: it has a count of 0 and no figures, not figures of zero.
  const SeriesStatistics none = Describe({});
  EXPECT_EQ(none.count, 0);
  EXPECT_FALSE(none.first || none.mean || none.median || none.minimum || none.maximum);
}

// The example run with its rotations of the edges replaced.
std::vector<std::string> RunWithEdges(const std::vector<std::string>& edges) {
  std::vector<std::string> lines = ExampleRunLines();
  // The example run must hold this heading with its two item lines right below it, as the result
  // of the search is used unchecked.
  const auto heading = std::find(lines.begin(), lines.end(), "Вращаем 2 раз");
  // Erasing starts after the heading, so the iterator to the heading stays valid for the two uses
  // below.
  lines.erase(heading + 1, heading + 3);
  *heading = "Вращаем " + std::to_string(edges.size()) + " раз";
  std::vector<std::string> items;
  // Items are numbered from 1 and the heading gives their count, which keeps the run sound: the
  // reader flags a count that does not match.
  for (size_t i = 0; i < edges.size(); ++i) {
    items.push_back(std::to_string(i + 1) + ". Вращение сборки:    " + edges[i]);
  }
  lines.insert(heading + 1, items.begin(), items.end());
  return lines;
}

// Three sound runs, a damaged one and an incomplete one go into a single log, and only the sound
// ones may reach the samples.
TEST(SamplesTest, PoolTheComparedRunsWithoutTheirWarmUps) {
  std::vector<std::string> lines;
  for (const auto& run :
       {RunWithEdges({"9.0", "1.0", "3.0"}), RunWithEdges({"8.0", "2.0"}), RunWithEdges({"7.0"})}) {
    lines.insert(lines.end(), run.begin(), run.end());
  }
  // The figures 100 and 200 are far from those of the sound runs, so a value leaking from a run
  // that should be left out would show at once.
  std::vector<std::string> damaged = RunWithEdges({"100.0", "100.0"});
  damaged.erase(std::find(damaged.begin(), damaged.end(), "1. Рендеринг сборки:    0.2500"));
  lines.insert(lines.end(), damaged.begin(), damaged.end());
  const std::vector<std::string> cut = RunWithEdges({"200.0", "200.0"});
  // Without its last three lines the run never reaches its end and is read as incomplete.
  lines.insert(lines.end(), cut.begin(), cut.end() - 3);
  const LabelledLog log{"a", "a.log", ParseLog(LogBytes(lines))};
  ASSERT_EQ(log.log.runs.size(), 5u);
  EXPECT_EQ(log.log.runs[3].damage, unsigned(kCountMismatch));
  EXPECT_FALSE(log.log.runs[4].complete);

  EXPECT_EQ(ComparedRuns(log), 3);
  // A run with one measurement keeps it, and it is no warm-up; the others
  // lose their first.
  const SeriesSample edges = SampleOf(log, Series::kRotateEdges);
  // The first run gives 1 and 3, the second 2, and the third keeps its single 7.
  EXPECT_EQ(edges.runs.values, (std::vector<double>{1.0, 3.0, 2.0, 7.0}));
  // Each end is the index just past a run's last value in the pooled list: 2 values, then 1, then
  // 1 give 2, 3 and 4.
  EXPECT_EQ(edges.runs.ends, (std::vector<std::size_t>{2, 3, 4}));
  EXPECT_EQ(edges.warmUps, (std::vector<double>{9.0, 8.0}));
  // The value of a run leaves its warm-up out too: 1 and 3 give 2, where the 9 would have raised
  // it.
  EXPECT_EQ(RunValue(log.log.runs[0], Series::kRotateEdges), 2.0);
  EXPECT_EQ(RunValue(log.log.runs[2], Series::kRotateEdges), 7.0);
  CFigureReader values = edges.runValues.Reader();
  ASSERT_EQ(edges.runValues.size(), 3u);
  // The reader moves on by one run with each call, so the order of the calls is the order of the
  // runs.
  for (const double value : {2.0, 2.0, 7.0}) {
    EXPECT_EQ(values.Figure(CFigureList::kStepsPerSecond), value);
  }
  // Open and the display-mode switch are measured once a run: no warm-up.
  EXPECT_EQ(SampleOf(log, Series::kOpen).runs.values, (std::vector<double>{2.313, 2.313, 2.313}));
  const SeriesSample modeSwitch = SampleOf(log, Series::kModeSwitch);
  EXPECT_EQ(modeSwitch.runs.values, (std::vector<double>{0.25, 0.25, 0.25}));
  EXPECT_TRUE(modeSwitch.warmUps.empty());
  const SeriesSample regenerations = SampleOf(log, Series::kRegenerations);
  EXPECT_TRUE(regenerations.runs.values.empty());
  // A compared run without a value of the series keeps its place, as none.
  ASSERT_EQ(regenerations.runValues.size(), 3u);
  // A fresh reader is needed, since the earlier one belongs to the run values of the edges.
  values = regenerations.runValues.Reader();
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(values.Figure(CFigureList::kStepsPerSecond), std::nullopt);
  }
}

// The open line must be in the example run as spelled here, because the result of the search is
// written through unchecked.
std::vector<std::string> RunWithOpen(const std::string& open) {
  std::vector<std::string> lines = ExampleRunLines();
  *std::find(lines.begin(), lines.end(), "Открытие сборки:    2.3130") = "Открытие сборки: " + open;
  return lines;
}

// Runs keep the order given, which is the time order that the drift test relies on. The file name
// is just a name: nothing is read from disk.
LabelledLog LogOf(const std::string& label, const std::vector<std::vector<std::string>>& runs) {
  std::vector<std::string> lines;
  for (const auto& run : runs) lines.insert(lines.end(), run.begin(), run.end());
  return {label, label + ".log", ParseLog(LogBytes(lines))};
}

// Labels a and b, each run of them a copy of the example run with its open time.
std::vector<LabelledLog> LogsWithOpens(const std::vector<std::string>& aOpens,
                                       const std::vector<std::string>& bOpens) {
  // Label a is put first, so index 0 passed to Analyse makes it the baseline and b the label
  // compared with it.
  std::vector<std::vector<std::string>> a, b;
  for (const std::string& open : aOpens) a.push_back(RunWithOpen(open));
  for (const std::string& open : bOpens) b.push_back(RunWithOpen(open));
  return {LogOf("a", a), LogOf("b", b)};
}

// Looks for a part of a note, so the tests can check the words that matter without repeating the
// whole sentence.
bool HasNote(const std::vector<LabelledLog>& logs, const Analysis& analysis,
             const std::string& part) {
  for (const std::string& note : NoteTexts(logs, analysis)) {
    if (note.find(part) != std::string::npos) return true;
  }
  return false;
}

// Nine runs at 0.1 and one at 0.9 give a mean of 1.8 / 10 = 0.18, while the median stays at 0.1.
// Both quartiles are 0.1, so the fences close on that value and 0.9 falls outside them.
TEST(AnalysisTest, AnEditedFigureIsFlaggedWithoutMovingTheMedian) {
  std::vector<std::vector<std::string>> runs(9, RunWithOpen("0.1000"));
  runs.push_back(RunWithOpen("0.9000"));
  const std::vector<LabelledLog> logs = {LogOf("a", runs)};
  const Analysis analysis = Analyse(logs, 0);
  // Summaries are indexed by the number of the Series value, so the order of that enum and of this
  // array must agree.
  const SeriesSummary& open = analysis.labels[0].series[static_cast<int>(Series::kOpen)];
  EXPECT_EQ(open.outliers, 1u);
  EXPECT_DOUBLE_EQ(*open.figures.median, 0.1);
  EXPECT_NEAR(*open.figures.mean, 0.18, 1e-12);
  EXPECT_TRUE(open.IsOutlier(0.9));
  EXPECT_FALSE(open.IsOutlier(0.1));
  EXPECT_TRUE(
      HasNote(logs, analysis, "a: measurements outside Tukey's fences: 1 of 10 at open (flagged"));
}

TEST(AnalysisTest, WarnsOfADriftBeyondTheLevelOverTheSixSeries) {
  // Open drifts; every other series repeats one value and has none.
  struct Case {
    std::vector<std::string> opens;
    bool note;
  } cases[] = {
      // p 1.2e-05 (t approximation), below 0.05 / 6.
      {{"1.00", "1.03", "0.99", "1.05", "1.08", "1.04", "1.10", "1.12", "1.09", "1.15", "1.13",
        "1.18"},
       true},
      // p 0.033 (exact): below 0.05 alone, so chance over six series.
      {{"1.0", "1.2", "1.1", "1.3", "1.25", "1.4"}, false},
  };
  // The level is 0.05 / 6, about 0.0083, so a p of 0.033 must not raise the note.
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> runs;
    for (const std::string& open : c.opens) runs.push_back(RunWithOpen(open));
    const std::vector<LabelledLog> logs = {LogOf("a", runs)};
    const Analysis analysis = Analyse(logs, 0);
    const SeriesSummary& open = analysis.labels[0].series[static_cast<int>(Series::kOpen)];
    // A drift that was tested and not found is still present, with trend false; an absent drift
    // would mean that there was no test to report.
    ASSERT_TRUE(open.drift) << c.opens.size() << " runs";
    EXPECT_EQ(open.drift->trend, c.note) << c.opens.size() << " runs";
    EXPECT_EQ(HasNote(logs, analysis, "a: open drifts over its runs in time order"), c.note)
        << c.opens.size() << " runs";
  }
}

// Needs an analysis with at least one comparison, so two labels or more. The reference points into
// the analysis, which must outlive it.
const Estimate& OpenOf(const Analysis& analysis) {
  return analysis.comparisons[0].series[static_cast<int>(Series::kOpen)];
}

TEST(AnalysisTest, ComparesRunValuesAndLeavesDamagedRunsOut) {
  // Deleting an item line damages the run, and its open time of 50 would more than double the
  // ratio if it were compared.
  std::vector<std::string> damaged = RunWithOpen("50.0000");
  damaged.erase(std::find(damaged.begin(), damaged.end(), "2. Вращение сборки:    1.3910"));
  const std::vector<LabelledLog> logs = {
      LogOf("a", {RunWithOpen("1.0"), RunWithOpen("1.1"), RunWithOpen("1.2")}),
      LogOf("b", {RunWithOpen("2.0"), RunWithOpen("2.1"), RunWithOpen("2.2"), damaged})};
  const Analysis analysis = Analyse(logs, 0);
  // Damaged runs are still counted for the label, so that the note can say how many were left out
  // and why.
  EXPECT_EQ(analysis.labels[1].damaged, 1);
  EXPECT_EQ(analysis.labels[1].compared, 3);
  ASSERT_EQ(analysis.comparisons.size(), 1u);
  const Estimate& open = OpenOf(analysis);
  ASSERT_TRUE(open.tested);
  EXPECT_EQ(open.runs, 3);
  EXPECT_EQ(open.baselineRuns, 3);
  // The ratio of geometric means of the run values (each run one value).
  EXPECT_NEAR(open.ratio, std::cbrt(2.0 * 2.1 * 2.2) / std::cbrt(1.0 * 1.1 * 1.2), 1e-12);
  EXPECT_TRUE(open.significant);
  // The flag and the interval must tell the same story: for a slower label, significant means that
  // the low end lies above a ratio of 1.
  EXPECT_EQ(open.significant, open.low > 1.0);
  EXPECT_TRUE(HasNote(logs, analysis,
                      "b: 1 of 4 runs left out of the comparisons (0 incomplete, 1 damaged)"));
  // Only open differs between the labels: the other series have one value a
  // side repeated, with no spread, and stay out of the overall figure.
  EXPECT_TRUE(HasNote(logs, analysis, "b against a: 3 runs against 3; below 5 runs a side"));
}

// A comparison that cannot be made still yields an estimate and a sentence, with the reason in it.
// One run on either side is enough to refuse, and zeros on both sides leave no ratio to form.
TEST(AnalysisTest, RefusesWhatCannotBeComparedWithItsReason) {
  struct Case {
    const char* name;
    std::vector<std::string> baseline, candidate;  // open times, one a run
    const char* reason;
  } cases[] = {
      {"one run a side", {"1.0"}, {"1.2"}, "one run: no comparison"},
      {"one run on one side", {"1.0", "1.1", "1.2"}, {"1.2"}, "one run: no comparison"},
      {"zero in every run",
       {"0.0000", "0.0000", "0.0000"},
       {"0.0000", "0.0000"},
       "both labels read zero in every run"},
  };
  for (const Case& c : cases) {
    const std::vector<LabelledLog> logs = LogsWithOpens(c.baseline, c.candidate);
    const Analysis analysis = Analyse(logs, 0);
    const Estimate& open = OpenOf(analysis);
    EXPECT_FALSE(open.tested) << c.name;
    EXPECT_FALSE(open.significant) << c.name;
    const std::string verdict =
        SeriesVerdict(logs, analysis, analysis.comparisons[0], Series::kOpen);
    // Position 0 means that the sentence must open with these words, whereas the reason may stand
    // anywhere in it.
    EXPECT_EQ(verdict.find(std::string("no comparison of b and a at open: ")), 0u) << verdict;
    EXPECT_NE(verdict.find(c.reason), std::string::npos) << c.name << ": " << verdict;
  }
}

// Open alone differs between the labels, so its doubling is spread over five series in the overall
// figure.
TEST(AnalysisTest, TheOverallFigureIsTestedOverRunScores) {
  // b's open is twice a's in each run, a's runs spread by 10 %.
  std::vector<std::vector<std::string>> a, b;
  for (const char* open : {"1.00", "1.10", "1.21", "1.05", "1.15"}) a.push_back(RunWithOpen(open));
  for (const char* open : {"2.00", "2.20", "2.42", "2.10", "2.30"}) b.push_back(RunWithOpen(open));
  const std::vector<LabelledLog> logs = {LogOf("a", a), LogOf("b", b)};
  const Analysis analysis = Analyse(logs, 0);
  const LabelComparison& comparison = analysis.comparisons[0];
  // Every series both labels have enters the overall figure; the example run
  // has no regenerations.
  ASSERT_EQ(comparison.compositeSeries,
            (std::vector<Series>{Series::kOpen, Series::kZoom, Series::kRotateEdges,
                                 Series::kModeSwitch, Series::kRotateShaded}));
  const Estimate& overall = comparison.composite;
  ASSERT_TRUE(overall.tested);
  EXPECT_EQ(overall.runs, 5);
  // Each run's score is the mean of five logs, one of them log 2 higher.
  EXPECT_NEAR(overall.ratio, std::pow(2.0, 1.0 / 5), 1e-12);
  EXPECT_TRUE(overall.significant);
  const std::string verdict = OverallVerdict(logs, analysis, comparison);
  // The check stops before the limits of the interval, so it does not pin them.
  EXPECT_EQ(verdict.find("Overall, b is 14.9 % slower than a (95 % CI "), 0u) << verdict;
}

// The runs of a drop 1.5 as a warm-up and keep 1.4 and 1.3, while those of b have a single
// measurement and keep it. Settled times would then be set against first ones, which the note has
// to point out.
TEST(AnalysisTest, WarnsWhenOneLabelHasOnlyFirstMeasurements) {
  std::vector<std::vector<std::string>> a(3, RunWithEdges({"1.5", "1.4", "1.3"}));
  std::vector<std::vector<std::string>> b(3, RunWithEdges({"1.6"}));
  const std::vector<LabelledLog> logs = {LogOf("a", a), LogOf("b", b)};
  const Analysis analysis = Analyse(logs, 0);
  EXPECT_TRUE(
      HasNote(logs, analysis, "b against a: at rotation, edges one label's runs measured once"));
}

}  // namespace

namespace {

// The cases of short calls, ties and sameness, each as two small logs that
// differ at open only.
TEST(AnalysisTest, EverySeriesGetsAVerdictWhenItsRunsAllowOne) {
  // Each case names the scale the comparison must choose, its two outcomes and words the verdict
  // must hold. In the first, the means are 4.5 ms and 15.2 ms: 10.7 ms apart and 3.4 times as
  // long. The zero run rules out logarithms, hence the linear scale. With two runs a side the
  // estimate may be significant, yet the verdict says there are too few runs to tell.
  const struct {
    const char* name;
    std::vector<std::string> baseline, candidate;  // open times, one a run
    stats::Scale scale;
    bool significant, equivalent;
    const char* words;
  } cases[] = {
      {"a zero run value, three times slower",
       {"0.0050", "0.0040", "0.0050", "0.0060", "0.0000", "0.0050", "0.0040", "0.0050", "0.0060",
        "0.0050"},
       {"0.0150", "0.0140", "0.0160", "0.0150", "0.0150", "0.0160", "0.0140", "0.0150", "0.0170",
        "0.0150"},
       stats::Scale::kLinear, true, false,
       // One line of the five series the example run has: 99 % simultaneous.
       "b is 3.4× slower than a at open (99 % simultaneous CI 2.4× slower to 5.6× slower, 10 runs "
       "against 10; 10.7 ms longer, 8.9 ms to 12.5 ms; a run read zero in the timer's 1 ms steps: "
       "compared as differences)"},
      {"constant labels 1 ms apart",
       std::vector<std::string>(10, "0.0040"), std::vector<std::string>(10, "0.0050"),
       stats::Scale::kLinear, true, false,
       "short calls near the timer's 1 ms steps: compared as differences"},
      {"two runs a side", {"1.0", "1.1"}, {"2.0", "2.2"}, stats::Scale::kLog, true, false,
       "too few runs to tell: b against a at open, 2 runs against 2"},
      {"the same within 5 %",
       {"1.402", "1.391", "1.410", "1.398", "1.405", "1.388", "1.396", "1.401", "1.407", "1.394"},
       {"1.405", "1.399", "1.396", "1.412", "1.401", "1.409", "1.392", "1.404", "1.398", "1.410"},
       stats::Scale::kLog, false, true,
       "b is the same as a within ±5 % at open (90 % CI 0.1 % faster to 0.6 % slower, 10 runs "
       "against 10)"},
  };
  for (const auto& c : cases) {
    const std::vector<LabelledLog> logs = LogsWithOpens(c.baseline, c.candidate);
    const Analysis analysis = Analyse(logs, 0);
    const Estimate& open = OpenOf(analysis);
    ASSERT_TRUE(open.tested) << c.name;
    EXPECT_EQ(open.scale, c.scale) << c.name;
    EXPECT_EQ(open.significant, c.significant) << c.name;
    EXPECT_EQ(open.equivalent, c.equivalent) << c.name;
    // A difference in milliseconds comes with the linear scale and is absent on the logarithmic
    // one, where the ratio speaks alone.
    EXPECT_EQ(open.differenceMs.has_value(), c.scale == stats::Scale::kLinear) << c.name;
    // Runs needed are never below five.
    if (open.runsFor10) {
      EXPECT_GE(*open.runsFor10, stats::kEnoughRuns) << c.name;
    }
    const std::string verdict =
        SeriesVerdict(logs, analysis, analysis.comparisons[0], Series::kOpen);
    EXPECT_NE(verdict.find(c.words), std::string::npos) << c.name << ": " << verdict;
    // Below this number of runs on the smaller side, the verdict must not quote an interval.
    if (std::min(open.runs, open.baselineRuns) < stats::kFewestRunsForInterval) {
      EXPECT_EQ(verdict.find("CI"), std::string::npos) << "no interval: " << verdict;
    }
    // Whatever the outcome, the overall figure takes the series in.
    EXPECT_NE(std::find(analysis.comparisons[0].compositeSeries.begin(),
                        analysis.comparisons[0].compositeSeries.end(), Series::kOpen),
              analysis.comparisons[0].compositeSeries.end())
        << c.name;
  }
}

// The labels read 32 ms and 33 ms. That 1 ms gap counts as a difference with a 1 ms step but is
// lost within a step of 16 ms.
TEST(AnalysisTest, TheTimerStepOfTheRecordsIsTheNoiseFloor) {
  // Constant labels 1 ms apart: with the plug-in's 1 ms step a difference;
  // read with a 16 ms tick, as a record may say, within one step of it.
  std::vector<std::vector<std::string>> a, b;
  for (int r = 0; r < 10; ++r) {
    a.push_back(RunWithOpen("0.0320"));
    b.push_back(RunWithOpen("0.0330"));
  }
  // The first pass leaves the step out of the record, so the analysis falls back on 1 ms.
  for (const std::optional<double> step : {std::optional<double>(), std::optional<double>(0.016)}) {
    std::vector<LabelledLog> logs = {LogOf("a", a), LogOf("b", b)};
    RunContext record;
    record.timerStep = step;
    for (LabelledLog& log : logs) {
      // There must be one context per run of the log, set before Analyse is called. The runs of a
      // log share one record here.
      log.contexts.assign(log.log.runs.size(), std::make_shared<const RunContext>(record));
    }
    const Analysis analysis = Analyse(logs, 0);
    const Estimate& open = OpenOf(analysis);
    ASSERT_TRUE(open.tested);
    // The record holds the step in seconds, 0.016, and the estimate holds it in milliseconds.
    EXPECT_EQ(open.timerStepMs, step ? 16.0 : 1.0);
    EXPECT_EQ(open.significant, !step) << "step " << open.timerStepMs;
    const std::string verdict =
        SeriesVerdict(logs, analysis, analysis.comparisons[0], Series::kOpen);
    // The sentence about the timer must appear with the coarse step and stay away without it.
    EXPECT_EQ(verdict.find("within one step of the timer (16 ms)") != std::string::npos,
              step.has_value())
        << verdict;
  }
}

}  // namespace
