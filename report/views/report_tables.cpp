#include "report/views/report_tables.h"

#include <fmt/format.h>

#include "report/views/cells.h"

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

}  // namespace

Table RunsTable(const std::vector<LabelledLog>& logs, std::size_t label) {
  Table table;
  table.columns = {{"label", "label", 12, true, kDataView},
                   {"file", "file", 12, true, kDataView},
                   {"run", "run", 5},
                   {"line", "line", 8, false, kDataView},
                   {"start", "start", 23, true, kDataView},
                   {"start_shown", "start", 23, true, kShownViews},
                   {"state", "state", 10, true},
                   {"damage", "damage", 20, true, kPageView | kDataView}};
  table.keyColumns = 3;  // label, file and run; the first two only in data files
  for (Series series : kAllSeries) {
    table.columns.push_back({Key(series, "_n"), "n", 4, false, kDataView});
    table.columns.push_back({Key(series, "_warmup"), "warm-up", 8, false, kDataView});
    table.columns.push_back({SeriesKey(series), SeriesTitle(series), 8, false, kAllViews,
                             kShortTitles[static_cast<int>(series)]});
  }
  const LabelledLog& log = logs[label];
  table.rows = log.log.runs.size();
  table.row = [&log](std::size_t r) {
    const RunRecord& run = log.log.runs[r];
    std::vector<Cell> cells = {
        TextCell(log.label),
        TextCell(log.path),
        CountCell(static_cast<long long>(r + 1)),
        CountCell(run.firstLine),
        run.start ? TextCell(Iso8601(*run.start)) : NoneCell(),
        TextCell(run.start ? Readable(*run.start) : "-"),
        TextCell(StateText(run)),
        run.damage
            ? TextCell(DamageText(run.damage) + (run.failure.empty() ? "" : ": " + run.failure))
            : NoneCell()};
    for (Series series : kAllSeries) {
      cells.push_back(CountCell(static_cast<long long>(Times(log.log, run, series).size())));
      cells.push_back(SecondsCell(WarmUp(log.log, run, series)));
      cells.push_back(SecondsCell(RunValue(log.log, run, series)));
    }
    return cells;
  };
  return table;
}

Table SeriesTable(const Analysis& analysis, std::size_t label) {
  std::vector<Column> columns = {{"series", "series", 19, true},
                                 {"runs", "runs", 5},
                                 {"n", "n", 6},
                                 {"warmup_median", "warm-up", 8},
                                 {"median", "median", 8},
                                 {"q1", "q1", 8, false, kPageView | kDataView},
                                 {"q3", "q3", 8, false, kPageView | kDataView},
                                 {"mean", "mean", 8, false, kPageView | kDataView},
                                 {"sd", "sd", 8, false, kPageView | kDataView},
                                 {"outliers", "outl.", 5},
                                 {"between_run_percent", "betw.%", 6},
                                 {"within_run_percent", "with.%", 6},
                                 {"intraclass", "ICC", 5}};
  std::vector<std::vector<Cell>> rows;
  for (Series series : kAllSeries) {
    const SeriesSummary& s = analysis.labels[label].series[static_cast<int>(series)];
    const auto& q = s.quartiles;
    const auto& v = s.spread;
    rows.push_back(
        {TextCell(SeriesTitle(series)), CountCell(s.runs), CountCell(s.measurements),
         SecondsCell(s.warmUpMedian), SecondsCell(s.figures.median),
         SecondsCell(q ? std::optional<double>(q->lower) : std::nullopt),
         SecondsCell(q ? std::optional<double>(q->upper) : std::nullopt),
         SecondsCell(s.figures.mean), SecondsCell(s.figures.deviation),
         CountCell(static_cast<long long>(s.outliers)),
         PercentCell(v ? std::optional<double>(v->betweenRunPercent) : std::nullopt),
         PercentCell(v ? std::optional<double>(v->withinRunPercent) : std::nullopt),
         v ? FigureCell(v->intraclass, fmt::format("{:.2f}", v->intraclass)) : NoneCell()});
  }
  return Fixed(std::move(columns), std::move(rows));
}

Table ComparisonTable(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                      const LabelComparison& comparison) {
  std::vector<Column> columns = {{"label", "label", 12, true, kDataView},
                                 {"baseline", "baseline", 12, true, kDataView},
                                 {"series", "series", 19, true},
                                 {"runs_shown", "runs", 6, false, kShownViews},
                                 {"runs", "runs", 5, false, kDataView},
                                 {"baseline_runs", "baseline runs", 5, false, kDataView},
                                 {"n", "n", 6, false, kDataView},
                                 {"baseline_n", "baseline n", 6, false, kDataView},
                                 {"ratio", "ratio", 7},
                                 {"ci_shown", "95 % CI", 13, false, kShownViews},
                                 {"ci_low", "ci_low", 7, false, kDataView},
                                 {"ci_high", "ci_high", 7, false, kDataView},
                                 {"p", "p", 7},
                                 {"significant", "significant", 3, false, kDataView},
                                 {"resolvable_percent", "±%", 6},
                                 {"runs_for_5_percent", "for 5%", 6},
                                 {"runs_for_10_percent", "for 10%", 7},
                                 {"verdict", "verdict", 40, true, kDataView}};
  const std::string& name = logs[comparison.label].label;
  const std::string& base = logs[analysis.baseline].label;
  std::vector<std::vector<Cell>> rows;
  const auto row = [&](const std::string& title, const Estimate& e) {
    const bool t = e.tested;
    rows.push_back({TextCell(name), TextCell(base), TextCell(title),
                    RunsCell(e.runs, e.baselineRuns), CountCell(e.runs), CountCell(e.baselineRuns),
                    CountCell(e.measurements), CountCell(e.baselineMeasurements),
                    t ? FigureCell(e.ratio, RatioText(e.ratio)) : NoneCell(),
                    t ? TextCell(IntervalText(e.low, e.high)) : NoneCell(),
                    t ? FigureCell(e.low, RatioText(e.low)) : NoneCell(),
                    t ? FigureCell(e.high, RatioText(e.high)) : NoneCell(),
                    t ? FigureCell(e.p, PText(e.p)) : NoneCell(),
                    t ? CountCell(e.significant ? 1 : 0) : NoneCell(),
                    PercentCell(t ? std::optional<double>(e.resolvablePercent) : std::nullopt),
                    OptionalCount(e.runsFor5), OptionalCount(e.runsFor10), TextCell(e.verdict)});
  };
  row("overall", comparison.composite);
  for (Series series : kAllSeries) {
    row(SeriesTitle(series), comparison.series[static_cast<int>(series)]);
  }
  return Fixed(std::move(columns), std::move(rows), 3);
}

}  // namespace kalvor
