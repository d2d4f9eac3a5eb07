/*
 * Builds the report's analysis from the loaded logs in three passes, each leaning on the one
 * before. Every log is first summarized on its own, then each log but the baseline is compared
 * with the baseline series by series, and last the notes are drawn from those results. Summaries
 * keep the order of the logs, so one index serves both, while a comparison carries the index of
 * its log.
 */
#include "report/analysis.h"

#include <fmt/format.h>

#include <algorithm>

using namespace kalvor::stats;

namespace {

SeriesSummary Summarize(const LabelledLog& log, Series series) {
  SeriesSummary summary;
  const std::vector<double> sample = TestSample(log, series);
  summary.figures = Describe(sample);
  // With no measurements the remaining fields keep their defaults: no quartiles, no outliers and a
  // kept range of 0 to 0.
  if (sample.empty()) return summary;
  summary.quartiles = QuartilesOf(sample);
  const std::vector<double> warmUps = WarmUpSample(log, series);
  summary.warmUps = static_cast<int>(warmUps.size());
  if (!warmUps.empty()) summary.warmUpMedian = Median(warmUps);
  const std::vector<size_t> outliers = TukeyOutliers(sample);
  summary.outliers = outliers.size();
  bool first = true;
  // The outliers are indexes into the sample and must be ascending, because the cursor o only
  // moves forward. For the sample 1.0, 9.0, 1.2 with outlier index 1, the walk skips 9.0 and
  // leaves a kept range of 1.0 to 1.2.
  for (size_t i = 0, o = 0; i < sample.size(); ++i) {
    if (o < outliers.size() && outliers[o] == i) {
      ++o;
      continue;
    }
    // The first kept value replaces the initial 0.0; taking the minimum with it would pin the low
    // end at zero.
    summary.keptLow = first ? sample[i] : std::min(summary.keptLow, sample[i]);
    summary.keptHigh = first ? sample[i] : std::max(summary.keptHigh, sample[i]);
    first = false;
  }
  return summary;
}

LabelSummary SummarizeLabel(const LabelledLog& log) {
  LabelSummary summary;
  for (const RunRecord& run : log.log.runs) {
    ++summary.runs;
    // Damage is tested before completeness, so a run that is both damaged and incomplete counts
    // once and the three counts add up to runs.
    if (run.damage != 0) {
      ++summary.damaged;
    } else if (!run.complete) {
      ++summary.incomplete;
    } else {
      ++summary.compared;
    }
  }
  for (Series series : kAllSeries) {
    summary.series[static_cast<int>(series)] = Summarize(log, series);
  }
  return summary;
}

LabelComparison CompareLabel(const std::vector<LabelledLog>& logs, size_t label, size_t baseline) {
  LabelComparison result;
  result.label = label;
  const std::string& name = logs[label].label;
  const std::string& base = logs[baseline].label;
  std::vector<Comparison> made;
  for (Series series : kAllSeries) {
    SeriesComparison& entry = result.series[static_cast<int>(series)];
    const std::vector<double> a = TestSample(logs[baseline], series);
    const std::vector<double> b = TestSample(logs[label], series);
    // Depends on the sample sizes alone, so it is set even when no comparison can be made.
    entry.smallestP = SmallestExactPValue(static_cast<int>(a.size()), static_cast<int>(b.size()));
    // The baseline's sample goes first here, while the verdict texts take the compared label's
    // name first.
    entry.comparison = Compare(a, b);
    if (entry.comparison) {
      // A series whose test can never decide has an interval that says
      // nothing either (one value a side gives a zero width): it stays out
      // of the composite.
      if (entry.smallestP < kSignificanceLevel) made.push_back(*entry.comparison);
      entry.verdict = VerdictLine(name, base, SeriesTitle(series), *entry.comparison);
    } else {
      // With measurements on both sides, a missing comparison is put down to a zero median.
      entry.verdict =
          fmt::format("no comparison of {} and {} at {}: {}", name, base, SeriesTitle(series),
                      a.empty() || b.empty() ? "no measurements on one side" : "a median of zero");
    }
  }
  result.composite = Composite(made);
  if (result.composite) result.compositeLine = CompositeLine(name, base, *result.composite);
  return result;
}

void AddNotes(const std::vector<LabelledLog>& logs, Analysis* analysis) {
  for (size_t l = 0; l < logs.size(); ++l) {
    const LabelSummary& label = analysis->labels[l];
    const std::string& name = logs[l].label;
    if (label.damaged + label.incomplete > 0) {
      analysis->notes.push_back(fmt::format(
          "{}: {} of {} runs left out of the comparisons ({} incomplete, {} damaged)", name,
          label.damaged + label.incomplete, label.runs, label.incomplete, label.damaged));
    }
    // Also covers a log without any runs, which gets no note about left-out runs.
    if (label.compared == 0) {
      analysis->notes.push_back(fmt::format("{}: no complete, undamaged run to compare", name));
    }
    for (Series series : kAllSeries) {
      const SeriesSummary& summary = label.series[static_cast<int>(series)];
      if (summary.outliers == 0) continue;
      analysis->notes.push_back(fmt::format(
          "{}: {} of {} measurements of {} lie outside Tukey's fences (flagged and kept; the "
          "medians do not change)",
          name, summary.outliers, summary.figures.count, SeriesTitle(series)));
    }
  }
  for (const LabelComparison& comparison : analysis->comparisons) {
    std::vector<std::string> limited;
    double worst = 0.0;
    for (Series series : kAllSeries) {
      const SeriesComparison& entry = comparison.series[static_cast<int>(series)];
      // A series without a comparison is skipped, since its verdict already gives the reason.
      if (!entry.comparison || entry.smallestP < kSignificanceLevel) continue;
      limited.push_back(SeriesTitle(series));
      // One figure has to hold for all the series named, so the largest is kept: for reachable
      // minimums of 0.1 and 0.25 the note says 0.25.
      worst = std::max(worst, entry.smallestP);
    }
    if (limited.empty()) continue;
    std::string names;
    for (const std::string& name : limited) names += (names.empty() ? "" : ", ") + name;
    analysis->notes.push_back(
        fmt::format("{} against {}: too few measurements for the test ever to reach p < {} at {} "
                    "(the smallest reachable p is {}); record more runs",
                    logs[comparison.label].label, logs[analysis->baseline].label,
                    kSignificanceLevel, names, fmt::format("{:.3g}", worst)));
  }
}

}  // namespace

// The baseline must be a valid index into the logs.
Analysis Analyse(const std::vector<LabelledLog>& logs, size_t baseline) {
  Analysis analysis;
  analysis.baseline = baseline;
  for (const LabelledLog& log : logs) analysis.labels.push_back(SummarizeLabel(log));
  for (size_t l = 0; l < logs.size(); ++l) {
    // Skipping the baseline shifts the positions: with three logs and baseline 1, comparisons 0
    // and 1 belong to logs 0 and 2. Look logs up through the label field, not by position.
    if (l != baseline) analysis.comparisons.push_back(CompareLabel(logs, l, baseline));
  }
  AddNotes(logs, &analysis);
  return analysis;
}
