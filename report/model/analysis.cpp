#include "report/model/analysis.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "report/model/worker_threads.h"
#include "report/stats/constants.h"
#include "report/stats/drift.h"
#include "report/stats/sample_size.h"
#include "report/stats/variance_components.h"
#include "report/stats/comparison.h"

namespace kalvor {
namespace {

// The run values there are, in log order.
std::vector<double> Present(const CFigureList& values) {
  std::vector<double> present;
  CFigureReader reader = values.Reader();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (const std::optional<double> value = reader.Figure(CFigureList::kStepsPerSecond)) {
      present.push_back(*value);
    }
  }
  return present;
}

// The summary of the series, and into runValues each compared run's value.
SeriesSummary Summarize(const LabelledLog& log, Series series, CFigureList* runValues) {
  SeriesSummary summary;
  // What is no longer needed goes at once: a million runs' samples are large.
  SeriesSample of = SampleOf(log, series);
  *runValues = std::move(of.runValues);
  summary.runs = static_cast<int>(of.runs.ends.size());
  summary.measurements = static_cast<int>(of.runs.values.size());
  const std::vector<double>& sample = of.runs.values;
  if (sample.empty()) return summary;
  summary.warmUps = static_cast<int>(of.warmUps.size());
  if (!of.warmUps.empty()) summary.warmUpMedian = stats::Median(std::move(of.warmUps));
  {
    // Sorted once for the median, the quartiles and the fences.
    std::vector<double> sorted = sample;
    std::sort(sorted.begin(), sorted.end());
    summary.figures = stats::Describe(sample, stats::SortedMedian(sorted));
    summary.quartiles = stats::SortedQuartiles(sorted);
  }
  const std::vector<size_t> outliers = stats::TukeyOutliers(sample, *summary.quartiles);
  summary.outliers = outliers.size();
  bool first = true;
  for (size_t i = 0, o = 0; i < sample.size(); ++i) {
    if (o < outliers.size() && outliers[o] == i) {
      ++o;
      continue;
    }
    summary.keptLow = first ? sample[i] : std::min(summary.keptLow, sample[i]);
    summary.keptHigh = first ? sample[i] : std::max(summary.keptHigh, sample[i]);
    first = false;
  }
  if (const auto parts = stats::VarianceComponentsOf(of.runs)) {
    summary.spread = SpreadFigures{stats::LogSdPercent(parts->betweenSd),
                                   stats::LogSdPercent(parts->withinSd), parts->intraclass};
    summary.runsMatterMore =
        IsRepeated(series) &&
        stats::RunsMatterMore(*parts, double(summary.measurements) / summary.runs);
  }
  of.runs = {};
  if (const auto drift = stats::DriftOf(Present(*runValues))) {
    // Six series are looked at a label: each at kAlpha / 6, so that chance
    // alone rarely warns of a drift.
    summary.drift = DriftFigures{drift->rho, drift->p, drift->change * 100,
                                 drift->p < stats::kAlpha / kSeriesCount};
  }
  return summary;
}

// The series of logs of up to this many runs in all are summarized on
// several threads at once; larger ones one series at a time on the calling
// thread, so that the samples of a million runs are held one at a time and
// their memory serves the next.
const std::size_t kRunsAtOnce = 100000;
// Below this many runs a thread, starting one costs more than it saves.
const std::size_t kRunsPerThread = 2000;

// Each compared run's value by series, in log order; none where the run has
// none: what the comparisons take of a label, made once.
using RunValues = std::array<CFigureList, kSeriesCount>;

// Every label's series, and the labels' run values.
void SummarizeSeries(const std::vector<LabelledLog>& logs, std::vector<LabelSummary>* labels,
                     std::vector<RunValues>* runValues) {
  runValues->resize(logs.size());
  std::vector<std::pair<std::size_t, Series>> tasks;
  std::size_t runs = 0;
  for (std::size_t l = 0; l < logs.size(); ++l) {
    runs += logs[l].log.runs.size();
    for (Series series : kAllSeries) tasks.push_back({l, series});
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t t = next++; t < tasks.size(); t = next++) {
      const auto [label, series] = tasks[t];
      const int s = static_cast<int>(series);
      (*labels)[label].series[s] = Summarize(logs[label], series, &(*runValues)[label][s]);
    }
  };
  RunOnThreads(runs <= kRunsAtOnce ? std::min(tasks.size(), ThreadsFor(runs, kRunsPerThread)) : 1,
               work);
}

// A label's runs counted, and its timer.
LabelSummary SummarizeLabel(const LabelledLog& log) {
  LabelSummary summary;
  for (const RunRecord& run : log.log.runs) {
    ++summary.runs;
    if (run.damage != 0) {
      ++summary.damaged;
    } else if (!run.complete) {
      ++summary.incomplete;
    } else {
      ++summary.compared;
    }
  }
  double recorded = 0;
  for (const SharedRunContext& context : log.contexts) {
    if (context && context->timerStep) recorded = std::max(recorded, *context->timerStep);
  }
  summary.timerStep = recorded > 0 ? recorded : stats::kDefaultTimerStep;
  return summary;
}

// Fills e from the comparison, or with the reason there is none. The runs
// needed are reckoned at `alpha`, the level the line decides at.
void Fill(Estimate& e, const stats::Result<stats::RunComparison>& test, double alpha,
          double margin) {
  e.marginPercent = margin * 100;
  if (!test) {
    e.reason = std::min(e.runs, e.baselineRuns) == 1   ? NoTest::kOneRun
               : std::min(e.runs, e.baselineRuns) == 0 ? NoTest::kNoMeasuredRun
                                                       : NoTest::kRefused;
    e.refusal = test.reason;
    return;
  }
  e.tested = true;
  e.scale = test->scale.scale;
  e.scaleReason = test->scale.reason;
  e.ratio = test->ratio;
  e.low = test->low;
  e.high = test->high;
  e.confidence = test->confidence;
  e.p = test->adjustedP;
  e.significant = test->different;
  e.resolvablePercent = test->resolvable * 100;
  if (test->difference) {
    e.differenceMs = test->difference->difference * 1000;
    e.differenceLowMs = test->difference->low * 1000;
    e.differenceHighMs = test->difference->high * 1000;
  }
  e.equivalent = test->equivalence.equivalent;
  e.sameLow = test->equivalence.low;
  e.sameHigh = test->equivalence.high;
  const double sd = test->relativeSd;
  if (const auto runs = stats::RunsNeeded(sd, stats::kSmallDifference, alpha)) e.runsFor5 = *runs;
  if (const auto runs = stats::RunsNeeded(sd, stats::kLargeDifference, alpha)) e.runsFor10 = *runs;
  if (const auto runs = stats::EquivalenceRunsNeeded(sd, margin)) e.runsForSame = *runs;
}

// The composite's run scores of a label over the compared series, each
// run value as its series' score term; runs without a value of one of them
// stay out.
std::vector<double> Scores(const RunValues& label, const std::vector<Series>& compared,
                           const std::vector<stats::Scale>& scales,
                           const std::vector<double>& pooledMeans) {
  std::vector<double> scores;
  if (compared.empty()) return scores;
  std::vector<CFigureReader> readers;
  for (Series series : compared) {
    readers.push_back(label[static_cast<int>(series)].Reader());
  }
  const size_t runs = label[0].size();
  for (size_t r = 0; r < runs; ++r) {
    double sum = 0;
    bool all = true;
    // Every series' value of the run is read, to keep the readers together.
    for (size_t c = 0; c < compared.size(); ++c) {
      const std::optional<double> value = readers[c].Figure(CFigureList::kStepsPerSecond);
      if (!value) all = false;
      if (all) sum += stats::ScoreTerm(*value, scales[c], pooledMeans[c]);
    }
    if (all) scores.push_back(sum / double(compared.size()));
  }
  return scores;
}

LabelComparison CompareLabel(const Analysis& analysis, const std::vector<RunValues>& runValues,
                             size_t label, double margin) {
  LabelComparison result;
  result.label = label;
  const LabelSummary& a = analysis.labels[analysis.baseline];
  const LabelSummary& b = analysis.labels[label];
  // Two labels read with different timers are held to the coarser one.
  const double step = std::max(a.timerStep, b.timerStep);
  const RunValues& baseValues = runValues[analysis.baseline];
  const RunValues& values = runValues[label];
  // k counts the series that can be compared, on either scale.
  for (Series series : kAllSeries) {
    const int s = static_cast<int>(series);
    if (stats::CompareRuns(Present(baseValues[s]), Present(values[s]), 1, step, margin)) {
      ++result.family;
    }
  }
  const int family = std::max(result.family, 1);
  std::vector<stats::Scale> scales;
  std::vector<double> pooledMeans;
  for (Series series : kAllSeries) {
    const int s = static_cast<int>(series);
    Estimate& e = result.series[s];
    e.runs = b.series[s].runs;
    e.baselineRuns = a.series[s].runs;
    e.measurements = b.series[s].measurements;
    e.baselineMeasurements = a.series[s].measurements;
    e.timerStepMs = step * 1000;
    const stats::Result<stats::RunComparison> test = stats::CompareRuns(
        Present(baseValues[s]), Present(values[s]), family, step, margin);
    Fill(e, test, stats::kAlpha / family, margin);
    if (!test) continue;
    result.compositeSeries.push_back(series);
    scales.push_back(test->scale.scale);
    pooledMeans.push_back(
        test->difference ? (test->difference->baselineMean + test->difference->candidateMean) / 2
                         : 1.0);
  }
  Estimate& overall = result.composite;
  overall.timerStepMs = step * 1000;
  const std::vector<double> baseScores =
      Scores(baseValues, result.compositeSeries, scales, pooledMeans);
  const std::vector<double> scores = Scores(values, result.compositeSeries, scales, pooledMeans);
  // Without a compared series every compared run counts, with none a score.
  overall.runs = result.compositeSeries.empty() ? b.compared : static_cast<int>(scores.size());
  overall.baselineRuns =
      result.compositeSeries.empty() ? a.compared : static_cast<int>(baseScores.size());
  for (Series series : result.compositeSeries) {
    overall.measurements += b.series[static_cast<int>(series)].measurements;
    overall.baselineMeasurements += a.series[static_cast<int>(series)].measurements;
  }
  if (result.compositeSeries.empty()) {
    overall.reason = NoTest::kNoSharedSeries;
    overall.marginPercent = margin * 100;
  } else {
    Fill(overall, stats::CompareScores(baseScores, scores, margin), stats::kAlpha, margin);
  }
  return result;
}

void LabelNotes(Analysis* analysis) {
  for (size_t l = 0; l < analysis->labels.size(); ++l) {
    const LabelSummary& label = analysis->labels[l];
    std::vector<Note>& notes = analysis->notes;
    if (label.damaged + label.incomplete > 0) notes.push_back({NoteKind::kRunsLeftOut, l});
    if (label.compared == 0) notes.push_back({NoteKind::kNoRunCompared, l});
    Note runsMatter{NoteKind::kRunsMatterMore, l};
    Note outliers{NoteKind::kOutliers, l};
    for (Series series : kAllSeries) {
      const SeriesSummary& summary = label.series[static_cast<int>(series)];
      if (summary.runsMatterMore) runsMatter.series.push_back(series);
      if (summary.outliers > 0) outliers.series.push_back(series);
      if (summary.drift && summary.drift->trend) notes.push_back({NoteKind::kDrift, l, {series}});
    }
    if (!outliers.series.empty()) notes.push_back(outliers);
    if (!runsMatter.series.empty()) notes.push_back(runsMatter);
  }
}

// Whether every run value of the series stands on one measurement, which
// is then the run's first, the one that is a warm-up elsewhere.
bool OnlyFirstMeasurements(const SeriesSummary& s) {
  return s.runs > 0 && s.measurements == s.runs;
}

void ComparisonNotes(Analysis* analysis) {
  const LabelSummary& a = analysis->labels[analysis->baseline];
  for (const LabelComparison& comparison : analysis->comparisons) {
    const LabelSummary& b = analysis->labels[comparison.label];
    const Estimate& overall = comparison.composite;
    if (overall.tested && std::min(overall.runs, overall.baselineRuns) < stats::kEnoughRuns) {
      analysis->notes.push_back({NoteKind::kFewRuns, comparison.label});
    }
    Note mismatched{NoteKind::kWarmUpMix, comparison.label};
    for (Series series : kAllSeries) {
      const int s = static_cast<int>(series);
      if (!IsRepeated(series) || a.series[s].runs == 0 || b.series[s].runs == 0) continue;
      if (OnlyFirstMeasurements(a.series[s]) != OnlyFirstMeasurements(b.series[s])) {
        mismatched.series.push_back(series);
      }
    }
    if (!mismatched.series.empty()) analysis->notes.push_back(mismatched);
  }
}

}  // namespace

Analysis Analyse(const std::vector<LabelledLog>& logs, size_t baseline, double margin) {
  Analysis analysis;
  analysis.baseline = baseline;
  for (const LabelledLog& log : logs) analysis.labels.push_back(SummarizeLabel(log));
  std::vector<RunValues> runValues;
  SummarizeSeries(logs, &analysis.labels, &runValues);
  for (size_t l = 0; l < logs.size(); ++l) {
    if (l != baseline) {
      analysis.comparisons.push_back(CompareLabel(analysis, runValues, l, margin));
    }
  }
  LabelNotes(&analysis);
  ComparisonNotes(&analysis);
  return analysis;
}

}  // namespace kalvor
