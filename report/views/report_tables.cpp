#include "report/views/report_tables.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "report/stats/constants.h"
#include "report/views/cells.h"
#include "report/words/language.h"
#include "report/words/report_words.h"
#include "report/words/verdict.h"

namespace kalvor {
namespace {

// The series' names where the terminal has room for eight characters.
const char* const kShortTitles[kSeriesCount] = {"open",   "zoom",   "edges",
                                                "switch", "regen.", "shaded"};

std::string Key(Series series, const char* suffix) {
  return std::string(SeriesKey(series)) + suffix;
}

Cell RunsCell(int runs, int baselineRuns) {
  return {fmt::format("{}:{}", runs, baselineRuns), std::nullopt, false};
}

Cell OptionalCount(const std::optional<int>& count) {
  return count ? CountCell(*count) : NoneCell();
}

// A figure of the data files alone.
Cell DataCell(const std::optional<double>& value) { return FigureCell(value, ""); }

template <typename Figures, typename Value>
std::optional<double> Of(const std::optional<Figures>& figures, Value value) {
  return figures ? std::optional<double>((*figures).*value) : std::nullopt;
}

}  // namespace

Table RunsTable(const std::vector<LabelledLog>& logs, const Analysis& analysis, std::size_t label) {
  Table table;
  table.columns = {{"label", "label", 12, true, kDataView},
                   {"file", "file", 12, true, kDataView},
                   {"run", "run", 5},
                   {"line", "line", 8, false, kDataView},
                   {"start", "start", 23, true, kDataView},
                   {"start_shown", "start", 23, true, kShownViews},
                   {"state", "state", 10, true},
                   {"damage", "damage", 20, true, kPageView | kDataView}};
  for (LogSeries series : kAllLogSeries) {
    table.columns.push_back(
        {std::string("announced_") + LogSeriesName(series), "announced", 4, false, kJsonView});
  }
  table.keyColumns = 3;  // label, file and run; the first two only in data files
  for (Series series : kAllSeries) {
    table.columns.push_back({Key(series, "_n"), "n", 4, false, kDataView});
    table.columns.push_back({Key(series, "_warmup"), "warm-up", 8, false, kDataView});
    table.columns.push_back({SeriesKey(series), SeriesTitle(series), 8, false, kAllViews,
                             kShortTitles[static_cast<int>(series)]});
    table.columns.push_back({Key(series, "_measurements"), "measurements", 8, false, kJsonView});
    table.columns.push_back({Key(series, "_outliers"), "outliers", 8, false, kJsonView});
  }
  const LabelledLog& log = logs[label];
  table.rows = log.log.runs.size();
  table.row = [&logs, &analysis, &log, label](std::size_t r) {
    const RunRecord& run = log.log.runs[r];
    std::vector<Cell> cells = {TextCell(log.label),
                               TextCell(log.path),
                               CountCell(static_cast<long long>(r + 1)),
                               CountCell(run.firstLine),
                               run.start ? TextCell(Iso8601(*run.start)) : NoneCell(),
                               TextCell(run.start ? Readable(*run.start) : "-"),
                               TextCell(StateText(run)),
                               run.damage ? TextCell(RunDamageText(log, r)) : NoneCell()};
    for (const std::optional<int>& count : run.announced) cells.push_back(OptionalCount(count));
    for (Series series : kAllSeries) {
      const std::vector<Measurement> measurements =
          MeasurementsOf(logs, analysis, label, static_cast<int>(r + 1), series);
      std::vector<std::optional<double>> seconds, outliers;
      for (const Measurement& m : measurements) {
        seconds.push_back(m.seconds);
        if (m.outlier) outliers.push_back(static_cast<double>(m.index));
      }
      cells.push_back(CountCell(static_cast<long long>(measurements.size())));
      cells.push_back(SecondsCell(WarmUp(log.log, run, series)));
      cells.push_back(SecondsCell(RunValue(log.log, run, series)));
      cells.push_back(ListCell(std::move(seconds)));
      cells.push_back(ListCell(std::move(outliers), Figure::kCount));
    }
    return cells;
  };
  return table;
}

Table SeriesTable(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                  std::size_t label) {
  std::vector<Column> columns = {{"label", "label", 12, true, kCsvView},
                                 {"series", "series", 19, true, kShownViews | kCsvView},
                                 {"runs", "runs", 5},
                                 {"n", "n", 6},
                                 {"warmups", "warm-ups", 5, false, kDataView},
                                 {"warmup_median", "warm-up", 8},
                                 {"median", "median", 8},
                                 {"q1", "q1", 8, false, kPageView | kDataView},
                                 {"q3", "q3", 8, false, kPageView | kDataView},
                                 {"mean", "mean", 8, false, kPageView | kDataView},
                                 {"sd", "sd", 8, false, kPageView | kDataView},
                                 {"min", "min", 8, false, kDataView},
                                 {"max", "max", 8, false, kDataView},
                                 {"outliers", "outl.", 5},
                                 {"between_run_sd_percent", "betw.%", 6},
                                 {"within_run_sd_percent", "with.%", 6},
                                 {"intraclass_correlation", "ICC", 5},
                                 {"more_runs_not_more_rotations", "more runs", 3, false, kDataView},
                                 {"drift_spearman_rho", "rho", 5, false, kDataView},
                                 {"drift_p", "p", 7, false, kDataView},
                                 {"drift_change_percent", "drift %", 6, false, kDataView},
                                 {"drift_trend", "trend", 3, false, kDataView},
                                 {"run_values", "run values", 8, false, kJsonView}};
  std::vector<std::vector<Cell>> rows;
  for (Series series : kAllSeries) {
    const SeriesSummary& s = analysis.labels[label].series[static_cast<int>(series)];
    const auto& q = s.quartiles;
    const auto& v = s.spread;
    const auto& d = s.drift;
    rows.push_back(
        {TextCell(logs[label].label),
         TextCell(SeriesTitle(series)),
         CountCell(s.runs),
         CountCell(s.measurements),
         CountCell(s.warmUps),
         SecondsCell(s.warmUpMedian),
         SecondsCell(s.figures.median),
         SecondsCell(Of(q, &stats::Quartiles::lower)),
         SecondsCell(Of(q, &stats::Quartiles::upper)),
         SecondsCell(s.figures.mean),
         SecondsCell(s.figures.deviation),
         SecondsCell(s.figures.minimum),
         SecondsCell(s.figures.maximum),
         CountCell(static_cast<long long>(s.outliers)),
         PercentCell(Of(v, &SpreadFigures::betweenRunPercent)),
         PercentCell(Of(v, &SpreadFigures::withinRunPercent)),
         v ? FigureCell(v->intraclass, fmt::format("{:.2f}", v->intraclass)) : NoneCell(),
         FlagCell(s.runsMatterMore),
         DataCell(Of(d, &DriftFigures::rho)),
         DataCell(Of(d, &DriftFigures::p)),
         DataCell(Of(d, &DriftFigures::percent)),
         d ? FlagCell(d->trend) : NoneCell(),
         ListCell(s.runValues)});
  }
  return Fixed(std::move(columns), std::move(rows), 2);
}

Table ComparisonTable(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                      const LabelComparison& comparison) {
  // The levels the rows hold: the overall figure's, and the series' simultaneous one.
  const std::string levels = fmt::format("CI: {} overall, {} per series", Level(stats::kConfidence),
                                         Level(1 - stats::kAlpha / std::max(comparison.family, 1)));
  const double margin = comparison.composite.marginPercent;
  std::vector<Column> columns = {{"label", "label", 12, true, kCsvView},
                                 {"baseline", "baseline", 12, true, kCsvView},
                                 {"series", "series", 19, true, kShownViews | kCsvView},
                                 {"runs_shown", "runs", 6, false, kShownViews},
                                 {"runs", "runs", 5, false, kDataView},
                                 {"baseline_runs", "baseline runs", 5, false, kDataView},
                                 {"n", "n", 6, false, kDataView},
                                 {"baseline_n", "baseline n", 6, false, kDataView},
                                 {"scale", "scale", 6, true},
                                 {"ratio", "ratio", 7},
                                 {"ci_shown", levels, 13, false, kShownViews},
                                 {"ci_low", "ci_low", 7, false, kDataView},
                                 {"ci_high", "ci_high", 7, false, kDataView},
                                 {"confidence", "confidence", 6, false, kJsonView},
                                 {"p", "p", 7},
                                 {"significant", "significant", 3, false, kDataView},
                                 {"difference_shown", "difference ms", 13, false, kShownViews},
                                 {"difference_ms", "difference_ms", 7, false, kDataView},
                                 {"difference_low_ms", "difference_low_ms", 7, false, kDataView},
                                 {"difference_high_ms", "difference_high_ms", 7, false, kDataView},
                                 {"equivalent", fmt::format("same ±{:g} %", margin), 3},
                                 {"margin", "margin", 4, false, kDataView},
                                 {"resolvable_percent", "±% at the CI", 6},
                                 {"runs_for_5_percent", "for 5%", 6},
                                 {"runs_for_10_percent", "for 10%", 7},
                                 {"runs_for_same", "for same", 8},
                                 {"verdict", "verdict", 40, true, kDataView},
                                 {"reason", "reason", 40, true, kJsonView}};
  const std::string& name = logs[comparison.label].label;
  const std::string& base = logs[analysis.baseline].label;
  std::vector<std::vector<Cell>> rows;
  const auto row = [&](const std::string& title, const Estimate& e, const std::string& verdict) {
    const bool t = e.tested;
    const bool linear = t && e.differenceMs.has_value();
    // An end open above has no figure: null in JSON, empty in CSV.
    const std::optional<double> high =
        std::isfinite(e.high) ? std::optional<double>(e.high) : std::nullopt;
    const std::optional<double> ratio =
        std::isfinite(e.ratio) ? std::optional<double>(e.ratio) : std::nullopt;
    rows.push_back(
        {TextCell(name),
         TextCell(base),
         TextCell(title),
         RunsCell(e.runs, e.baselineRuns),
         CountCell(e.runs),
         CountCell(e.baselineRuns),
         CountCell(e.measurements),
         CountCell(e.baselineMeasurements),
         t ? TextCell(Tr(e.scale == stats::Scale::kLog ? "log" : "linear")) : NoneCell(),
         t ? FigureCell(ratio, ratio ? RatioText(*ratio) : "-") : NoneCell(),
         t ? TextCell(IntervalText(e.low, e.high)) : NoneCell(),
         t ? FigureCell(e.low, RatioText(e.low)) : NoneCell(),
         t ? FigureCell(high, high ? RatioText(*high) : "-") : NoneCell(),
         t ? DataCell(e.confidence) : NoneCell(),
         t ? FigureCell(e.p, PText(e.p)) : NoneCell(),
         FlagCell(t && e.significant),
         linear ? TextCell(DifferenceText(*e.differenceMs, *e.differenceLowMs, *e.differenceHighMs))
                : NoneCell(),
         linear ? DataCell(e.differenceMs) : NoneCell(),
         linear ? DataCell(e.differenceLowMs) : NoneCell(),
         linear ? DataCell(e.differenceHighMs) : NoneCell(),
         FlagCell(t && e.equivalent),
         FigureCell(e.marginPercent, fmt::format("{:g}", e.marginPercent)),
         PercentCell(t ? std::optional<double>(e.resolvablePercent) : std::nullopt),
         OptionalCount(e.runsFor5),
         OptionalCount(e.runsFor10),
         OptionalCount(e.runsForSame),
         TextCell(verdict),
         t ? NoneCell() : TextCell(NoTestText(e))});
  };
  row(Tr("overall"), comparison.composite, OverallVerdict(logs, analysis, comparison));
  for (Series series : kAllSeries) {
    row(SeriesTitle(series), comparison.series[static_cast<int>(series)],
        SeriesVerdict(logs, analysis, comparison, series));
  }
  return Fixed(std::move(columns), std::move(rows), 3);
}

Table MeasurementsTable(const std::vector<LabelledLog>& logs,
                        std::vector<Measurement> measurements) {
  Table table;
  table.columns = {
      {"label", "label", 12, true}, {"file", "file", 12, true},   {"run", "run", 5},
      {"start", "start", 23, true}, {"state", "state", 10, true}, {"series", "series", 19, true},
      {"index", "index", 5},        {"seconds", "seconds", 8},    {"warmup", "warm-up", 3},
      {"outlier", "outlier", 3}};
  const auto held = std::make_shared<std::vector<Measurement>>(std::move(measurements));
  table.rows = held->size();
  table.row = [&logs, held](std::size_t i) {
    const Measurement& m = (*held)[i];
    const LabelledLog& log = logs[m.label];
    return std::vector<Cell>{TextCell(log.label),
                             TextCell(log.path),
                             CountCell(m.run),
                             m.record->start ? TextCell(Iso8601(*m.record->start)) : NoneCell(),
                             TextCell(StateText(*m.record)),
                             TextCell(SeriesKey(m.series)),
                             CountCell(static_cast<long long>(m.index)),
                             FigureCell(m.seconds, SecondsText(m.seconds)),
                             FlagCell(m.warmUp),
                             FlagCell(m.outlier)};
  };
  return table;
}

}  // namespace kalvor
