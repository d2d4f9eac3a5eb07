/*
 * Picks the measurements of a series out of a parsed log and reduces them to figures. Times is the
 * base: WarmUp and TestTimes split its result, and the two sample functions pool those parts over
 * the runs that IsCompared accepts. Views are returned without copying, so they point into the run
 * or the log's shared times; samples are copies of their own. Describe turns either into figures,
 * which Ratios divides pair by pair.
 */
#include "report/report_data.h"

using namespace kalvor::stats;

namespace {

std::optional<double> Ratio(const std::optional<double>& value, const std::optional<double>& base) {
  if (!value || !base || *base == 0.0) return std::nullopt;
  return *value / *base;
}

// The view points at the value inside the optional, so pass one that outlives the view, such as a
// field of the run, not a temporary.
TimesView OneOf(const std::optional<double>& value) {
  return value ? TimesView{&*value, 1} : TimesView{};
}

TimesView Slice(const ParsedLog& log, const RunRecord& run, LogSeries series, std::size_t skip) {
  const int s = static_cast<int>(series);
  // Sizes are unsigned: without this test, skipping 1 of 0 values would wrap round to a huge
  // count.
  if (run.size[s] <= skip) return {};
  return {log.times.data() + run.first[s] + skip, run.size[s] - skip};
}

}  // namespace

TimesView Times(const ParsedLog& log, const RunRecord& run, Series series) {
  switch (series) {
    case Series::kOpen:
      return OneOf(run.openTime);
    case Series::kZoom:
      return OneOf(run.zoomTime);
    case Series::kRotateEdges:
      return Slice(log, run, LogSeries::kRotateEdges, 0);
    // The first render of a run counts as the mode switch and the rest as regenerations. Five
    // render times give one switch and four regenerations.
    case Series::kModeSwitch: {
      const TimesView render = Slice(log, run, LogSeries::kRender, 0);
      return {render.data, render.empty() ? 0u : 1u};
    }
    case Series::kRegenerations:
      return Slice(log, run, LogSeries::kRender, 1);
    case Series::kRotateShaded:
      return Slice(log, run, LogSeries::kRotateShaded, 0);
  }
  return {};
}

std::optional<double> WarmUp(const ParsedLog& log, const RunRecord& run, Series series) {
  const TimesView times = Times(log, run, series);
  if (!IsRepeated(series) || times.empty()) return std::nullopt;
  return times[0];
}

TimesView TestTimes(const ParsedLog& log, const RunRecord& run, Series series) {
  const TimesView times = Times(log, run, series);
  // A lone measurement is kept, so it serves both as the warm-up and as the test value. With four,
  // the first is dropped and three remain.
  if (!IsRepeated(series) || times.size() < 2) return times;
  return {times.data + 1, times.size() - 1};
}

bool IsCompared(const RunRecord& run) { return run.complete && run.damage == 0; }

int ComparedRuns(const LabelledLog& log) {
  int compared = 0;
  for (const RunRecord& run : log.log.runs) compared += IsCompared(run) ? 1 : 0;
  return compared;
}

// Values are pooled, not averaged per run, so a run with more measurements weighs more.
std::vector<double> TestSample(const LabelledLog& log, Series series) {
  std::vector<double> sample;
  for (const RunRecord& run : log.log.runs) {
    if (!IsCompared(run)) continue;
    const TimesView times = TestTimes(log.log, run, series);
    sample.insert(sample.end(), times.begin(), times.end());
  }
  return sample;
}

std::vector<double> WarmUpSample(const LabelledLog& log, Series series) {
  std::vector<double> sample;
  for (const RunRecord& run : log.log.runs) {
    if (!IsCompared(run)) continue;
    if (const std::optional<double> first = WarmUp(log.log, run, series)) sample.push_back(*first);
  }
  return sample;
}

// Uses all measurements, warm-up included, and takes damaged or incomplete runs as well.
// FiguresOfLabel works on the test sample instead, so the two rows differ even for a label with a
// single run of repeated measurements.
RowFigures FiguresOfRun(const ParsedLog& log, const RunRecord& run) {
  RowFigures row;
  for (Series series : kAllSeries) {
    const TimesView times = Times(log, run, series);
    row.series[static_cast<int>(series)] =
        Describe(std::vector<double>(times.begin(), times.end()));
  }
  return row;
}

RowFigures FiguresOfLabel(const LabelledLog& log) {
  RowFigures row;
  for (Series series : kAllSeries) {
    row.series[static_cast<int>(series)] = Describe(TestSample(log, series));
  }
  return row;
}

// Ratios relies on this order and on there being six entries, to match the array in RatioFigures.
std::vector<std::optional<double>> SeriesColumns(const SeriesStatistics& figures) {
  return {figures.first,   figures.mean,    figures.median,
          figures.minimum, figures.maximum, figures.deviation};
}

RatioFigures Ratios(const RowFigures& row, const RowFigures& base) {
  RatioFigures ratios;
  for (int s = 0; s < kSeriesCount; ++s) {
    const std::vector<std::optional<double>> values = SeriesColumns(row.series[s]);
    const std::vector<std::optional<double>> bases = SeriesColumns(base.series[s]);
    for (int f = 0; f < 6; ++f) ratios.series[s][f] = Ratio(values[f], bases[f]);
  }
  return ratios;
}
