/*
 * Draws measurements out of run records and decides which of them count. Times gives a view into
 * the record, WarmUp and TestTimes split it, and RunValue reduces the test part to a median.
 * SampleOf runs these over the compared runs of a log. The views own nothing, so the record must
 * outlive them unchanged.
 */
#include "report/model/report_data.h"

#include "report/stats/descriptive.h"
#include "report/stats/run_value.h"

namespace kalvor {
namespace {

// The view points into the optional itself, so the argument must be a field of a living record,
// not a temporary.
TimesView OneOf(const std::optional<double>& value) {
  return value ? TimesView{&*value, 1} : TimesView{};
}

TimesView Slice(const RunRecord& run, LogSeries series, std::size_t skip) {
  const int s = static_cast<int>(series);
  // Besides giving an empty view, this keeps the unsigned subtraction below from wrapping. With
  // sizes 4, 6 and 3, the render series with skip 1 starts at times[5] and has 5 items.
  if (run.size[s] <= skip) return {};
  return {run.times.data() + run.First(s) + skip, run.size[s] - skip};
}

}  // namespace

TimesView Times(const RunRecord& run, Series series) {
  switch (series) {
    case Series::kOpen:
      return OneOf(run.openTime);
    case Series::kZoom:
      return OneOf(run.zoomTime);
    case Series::kRotateEdges:
      return Slice(run, LogSeries::kRotateEdges, 0);
    case Series::kModeSwitch: {
      const TimesView render = Slice(run, LogSeries::kRender, 0);
      return {render.data, render.empty() ? 0u : 1u};
    }
    case Series::kRegenerations:
      return Slice(run, LogSeries::kRender, 1);
    case Series::kRotateShaded:
      return Slice(run, LogSeries::kRotateShaded, 0);
  }
  return {};
}

std::optional<double> WarmUp(const RunRecord& run, Series series) {
  const TimesView times = Times(run, series);
  if (!IsRepeated(series) || times.empty() || !stats::IsWarmUp(0, times.size())) {
    return std::nullopt;
  }
  return times[0];
}

TimesView TestTimes(const RunRecord& run, Series series) {
  const TimesView times = Times(run, series);
  // A warm-up exists only where there is a first measurement, so stepping past it stays within the
  // view.
  if (!WarmUp(run, series)) return times;
  return {times.data + 1, times.size() - 1};
}

std::optional<double> RunValue(const RunRecord& run, Series series) {
  const TimesView times = TestTimes(run, series);
  if (times.empty()) return std::nullopt;
  // Median gets a copy of the times, so the record keeps its measured order.
  return stats::Median(std::vector<double>(times.begin(), times.end()));
}

bool IsCompared(const RunRecord& run) { return run.complete && run.damage == 0; }

int ComparedRuns(const LabelledLog& log) {
  int compared = 0;
  for (const RunRecord& run : log.log.runs) compared += IsCompared(run) ? 1 : 0;
  return compared;
}

SeriesSample SampleOf(const LabelledLog& log, Series series) {
  SeriesSample sample;
  // The iterator reuses one record, so the views taken below hold only until the next run is read.
  for (const RunRecord& run : log.log.runs) {
    if (!IsCompared(run)) continue;
    if (const std::optional<double> first = WarmUp(run, series)) sample.warmUps.push_back(*first);
    const std::optional<double> value = RunValue(run, series);
    // Pushed even when none, so that the list keeps one entry for each compared run.
    sample.runValues.push_back(value);
    if (!value) continue;
    const TimesView times = TestTimes(run, series);
    sample.runs.Add(times.begin(), times.end());
  }
  return sample;
}

}  // namespace kalvor
