/*
 * Turns the analysed logs into tables: a list of columns, some of them limited to certain views,
 * and rows with one cell per column in the same order. A cell is made even where a view leaves its
 * column out, so a new column needs a new cell at the same place in the row. Runs and measurements
 * can be many, so their tables hold a row count and a closure that makes a row when asked; the
 * closures refer to the logs and the analysis, which must outlive the table. Series and
 * comparisons are few and are built at once.
 */
#include "report/views/report_tables.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "report/stats/constants.h"
#include "report/views/cells.h"
#include "report/words/headings.h"
#include "report/words/language.h"
#include "report/words/report_words.h"
#include "report/words/verdict.h"

namespace kalvor {
namespace {

// The suffix brings its own underscore, as in "_warmup"; an empty one would give the key of the
// series' value column.
std::string Key(Series series, const char* suffix) {
  return std::string(SeriesKey(series)) + suffix;
}

// Five runs against three baseline runs read "5:3". A pair is not one figure, so the cell carries
// no number; ComparisonTable gives the data files each count in a column of its own.
Cell RunsCell(int runs, int baselineRuns) {
  return {fmt::format("{}:{}", runs, baselineRuns), std::nullopt, false};
}

// A missing count becomes an empty cell and not 0, so a summary that announced 0 stays distinct
// from one that announced nothing.
Cell OptionalCount(const std::optional<int>& count) {
  return count ? CountCell(*count) : NoneCell();
}

// A figure of the data files alone.
Cell DataCell(const std::optional<double>& value) { return FigureCell(value, ""); }

// Reads one member, given as a pointer to member, from figures that may not exist. Without the
// figures the result is empty, so the callers need no check of their own before making a cell.
template <typename Figures, typename Value>
std::optional<double> Of(const std::optional<Figures>& figures, Value value) {
  // The cast makes both branches an optional double, whatever type the member has.
  return figures ? std::optional<double>((*figures).*value) : std::nullopt;
}

}  // namespace

// The label is an index into logs and must be in range. Nothing is read from the runs here except
// their number; each row reads its run when it is asked for.
Table RunsTable(const std::vector<LabelledLog>& logs, const Analysis& analysis, std::size_t label) {
  Table table;
  table.columns = {ColumnOf("label", 12, true, kDataView),
                   ColumnOf("file", 12, true, kDataView),
                   ColumnOf("run", 5),
                   ColumnOf("line", 8, false, kDataView),
                   ColumnOf("start", 23, true, kDataView),
                   ColumnOf("start_shown", 23, true, kShownViews),
                   ColumnOf("state", 10, true),
                   ColumnOf("damage", 20, true, kPageView | kDataView)};
  // One column per announced series, in the order of kAllLogSeries. The row closure walks
  // run.announced without looking at the names, so that array must have the same order and length.
  for (LogSeries series : kAllLogSeries) {
    table.columns.push_back(
        ColumnOf(std::string("announced_") + LogSeriesName(series), 4, false, kJsonView));
  }
  table.keyColumns = 3;  // label, file and run; the first two only in data files
  for (Series series : kAllSeries) {
    // These five columns repeat for each series, and the closure below pushes five cells per
    // series in the same order: count, warm-up, value, measurements, outliers.
    table.columns.push_back(ColumnOf(Key(series, "_n"), 4, false, kDataView));
    table.columns.push_back(ColumnOf(Key(series, "_warmup"), 8, false, kDataView));
    table.columns.push_back(ColumnOf(SeriesKey(series), 8));
    table.columns.push_back(ColumnOf(Key(series, "_measurements"), 8, false, kJsonView));
    table.columns.push_back(ColumnOf(Key(series, "_outliers"), 8, false, kJsonView));
  }
  const LabelledLog& log = logs[label];
  table.rows = log.log.runs.size();
  // The log is captured by reference and the label by value, as the parameter is gone when rows
  // are made. The number of columns is captured just to reserve the cells in one step.
  table.row = [&logs, &analysis, &log, label, columns = table.columns.size()](std::size_t r) {
    const RunRecord& run = log.log.runs[r];
    std::vector<Cell> cells;
    cells.reserve(columns);
    cells.push_back(TextCell(log.label));
    cells.push_back(TextCell(log.path));
    // Rows count from 0 and runs from 1, so row 0 is run 1. MeasurementsOf below takes the same
    // number from 1.
    cells.push_back(CountCell(static_cast<long long>(r + 1)));
    cells.push_back(CountCell(run.firstLine));
    // The start fills two columns: ISO 8601 for data files, where a missing one is a none cell,
    // and a readable form for the shown views, where it is a dash.
    cells.push_back(run.start ? TextCell(Iso8601(*run.start)) : NoneCell());
    cells.push_back(TextCell(run.start ? Readable(*run.start) : "-"));
    cells.push_back(TextCell(StateText(run)));
    cells.push_back(run.damage ? TextCell(RunDamageText(log, r)) : NoneCell());
    // Pushes as many cells as the announced_ columns above.
    for (const std::optional<int>& count : run.announced) cells.push_back(OptionalCount(count));
    for (Series series : kAllSeries) {
      const std::vector<Measurement> measurements =
          MeasurementsOf(analysis, label, static_cast<int>(r + 1), run, series);
      // Seconds are listed for every measurement, but outliers by their index within the series
      // and not by their time, so a reader can find them in the first list. Indexes become doubles
      // because both lists go through ListCell.
      std::vector<std::optional<double>> seconds, outliers;
      for (const Measurement& m : measurements) {
        seconds.push_back(m.seconds);
        if (m.outlier) outliers.push_back(static_cast<double>(m.index));
      }
      cells.push_back(CountCell(static_cast<long long>(measurements.size())));
      cells.push_back(SecondsCell(WarmUp(run, series)));
      cells.push_back(SecondsCell(RunValue(run, series)));
      cells.push_back(ListCell(std::move(seconds)));
      // Formatted as counts, since these are positions and not seconds.
      cells.push_back(ListCell(std::move(outliers), Figure::kCount));
    }
    return cells;
  };
  return table;
}

// All figures come ready from the analysis; this only lays them out, so a change in how a figure
// is computed does not belong here.
Table SeriesTable(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                  std::size_t label) {
  std::vector<Column> columns = {ColumnOf("label", 12, true, kCsvView),
                                 ColumnOf("series", 19, true, kShownViews | kCsvView),
                                 ColumnOf("runs", 5),
                                 ColumnOf("n", 6),
                                 ColumnOf("warmups", 5, false, kDataView),
                                 ColumnOf("warmup_median", 8),
                                 ColumnOf("median", 8),
                                 ColumnOf("q1", 8, false, kPageView | kDataView),
                                 ColumnOf("q3", 8, false, kPageView | kDataView),
                                 ColumnOf("mean", 8, false, kPageView | kDataView),
                                 ColumnOf("sd", 8, false, kPageView | kDataView),
                                 ColumnOf("min", 8, false, kDataView),
                                 ColumnOf("max", 8, false, kDataView),
                                 ColumnOf("outliers", 5),
                                 ColumnOf("between_run_sd_percent", 6),
                                 ColumnOf("within_run_sd_percent", 6),
                                 ColumnOf("intraclass_correlation", 5),
                                 ColumnOf("more_runs_not_more_rotations", 3, false, kDataView),
                                 ColumnOf("drift_spearman_rho", 5, false, kDataView),
                                 ColumnOf("drift_p", 7, false, kDataView),
                                 ColumnOf("drift_change_percent", 6, false, kDataView),
                                 ColumnOf("drift_trend", 3, false, kDataView)};
  std::vector<std::vector<Cell>> rows;
  for (Series series : kAllSeries) {
    // The series' enum value is the index, so the analysis must store its summaries in enum order.
    const SeriesSummary& s = analysis.labels[label].series[static_cast<int>(series)];
    // Quartiles, spread and drift are each optional. Where one is missing its cells are none
    // cells, while the row keeps its length and the other figures stay.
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
         d ? FlagCell(d->trend) : NoneCell()});
  }
  return Fixed(std::move(columns), std::move(rows), 2);
}

// Builds the overall row first and then one per series, all through the same lambda, so an
// Estimate is laid out alike whether it is the composite or a single series.
Table ComparisonTable(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                      const LabelComparison& comparison) {
  // The levels the rows hold: the overall figure's, and the series' simultaneous one.
  Column interval = ColumnOf("ci_shown", 13, false, kShownViews);
  // The second level shares alpha among the family of tests. With an alpha of 0.05 and a family of
  // 5 it is 1 - 0.01 = 0.99. The maximum with 1 keeps a family of 0 from dividing by zero.
  interval.title =
      IntervalColumnTitle(stats::kConfidence, 1 - stats::kAlpha / std::max(comparison.family, 1));
  // The title states the composite's margin; each row also gives its own estimate's margin in the
  // margin column.
  Column same = ColumnOf("equivalent", 3);
  same.title = SameColumnTitle(comparison.composite.marginPercent);
  // The shown views get joined texts, such as ci_shown and runs_shown, where the data files get
  // their parts as separate numbers. Both kinds stand in one list, and the lambda below fills them
  // in this order.
  std::vector<Column> columns = {ColumnOf("label", 12, true, kCsvView),
                                 ColumnOf("baseline", 12, true, kCsvView),
                                 ColumnOf("series", 19, true, kShownViews | kCsvView),
                                 ColumnOf("runs_shown", 6, false, kShownViews),
                                 ColumnOf("runs", 5, false, kDataView),
                                 ColumnOf("baseline_runs", 5, false, kDataView),
                                 ColumnOf("n", 6, false, kDataView),
                                 ColumnOf("baseline_n", 6, false, kDataView),
                                 ColumnOf("scale", 6, true),
                                 ColumnOf("ratio", 7),
                                 interval,
                                 ColumnOf("ci_low", 7, false, kDataView),
                                 ColumnOf("ci_high", 7, false, kDataView),
                                 ColumnOf("confidence", 6, false, kJsonView),
                                 ColumnOf("p", 7),
                                 ColumnOf("significant", 3, false, kDataView),
                                 ColumnOf("difference_shown", 13, false, kShownViews),
                                 ColumnOf("difference_ms", 7, false, kDataView),
                                 ColumnOf("difference_low_ms", 7, false, kDataView),
                                 ColumnOf("difference_high_ms", 7, false, kDataView),
                                 same,
                                 ColumnOf("margin", 4, false, kDataView),
                                 ColumnOf("resolvable_percent", 6),
                                 ColumnOf("runs_for_5_percent", 6),
                                 ColumnOf("runs_for_10_percent", 7),
                                 ColumnOf("runs_for_same", 8),
                                 ColumnOf("verdict", 40, true, kDataView),
                                 ColumnOf("reason", 40, true, kJsonView)};
  const std::string& name = logs[comparison.label].label;
  const std::string& base = logs[analysis.baseline].label;
  std::vector<std::vector<Cell>> rows;
  // Lays out one estimate. The verdict comes from the caller, because the overall figure and a
  // series have different functions for it.
  const auto row = [&](const std::string& title, const Estimate& e, const std::string& verdict) {
    // Without a test, the ratio, interval and p become none cells, the two decisions become false
    // flags, and the last cell says why there is no test. Run counts, the margin and the runs
    // needed do not depend on this flag.
    const bool t = e.tested;
    // The lower and upper differences are dereferenced on the strength of differenceMs alone, so
    // an estimate must set all three together.
    const bool linear = t && e.differenceMs.has_value();
    // An end open above has no figure: null in JSON, empty in CSV.
    const std::optional<double> high =
        std::isfinite(e.high) ? std::optional<double>(e.high) : std::nullopt;
    // A ratio that is not finite is dropped in the same way; the shown text is then a dash.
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
  row(Tr(kOverallRow), comparison.composite, OverallVerdict(logs, analysis, comparison));
  for (Series series : kAllSeries) {
    row(SeriesTitle(series), comparison.series[static_cast<int>(series)],
        SeriesVerdict(logs, analysis, comparison, series));
  }
  return Fixed(std::move(columns), std::move(rows), 3);
}

// Makes one row per measurement without holding them all. Counting needs a pass over all runs
// here; after that only the run last asked for is kept.
Table MeasurementsTable(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                        std::size_t label) {
  Table table;
  table.columns = {ColumnOf("label", 12, true), ColumnOf("file", 12, true),
                   ColumnOf("run", 5),          ColumnOf("start", 23, true),
                   ColumnOf("state", 10, true), ColumnOf("series", 19, true),
                   ColumnOf("index", 5),        ColumnOf("seconds", 8),
                   ColumnOf("warmup", 3),       ColumnOf("outlier", 3)};
  const LabelledLog& log = logs[label];
  // Where each run's rows start, and the last run's measurements and start,
  // made once.
  struct Runs {
    // Rises with the runs but may repeat: a run without measurements has the same first row as the
    // run after it.
    std::vector<std::size_t> firstRow;
    // Runs are numbered from 1, so 0 means that no run has been loaded yet.
    int run = 0;
    RunRecord record;
    std::vector<Measurement> measurements;
    Cell start;
  };
  // Shared, so that copies of the row closure use one cache, and so that the closure can change it
  // although its own captures are constant. Rows must therefore be made by one thread at a time.
  const auto runs = std::make_shared<Runs>();
  for (const RunRecord& run : log.log.runs) {
    // The total so far is this run's first row, so it is stored before the run's own measurements
    // are added.
    runs->firstRow.push_back(table.rows);
    for (Series series : kAllSeries) table.rows += Times(run, series).size();
  }
  table.row = [&analysis, &log, label, runs](std::size_t i) {
    // The first run that starts after row i; the one before it holds the row. With 3, 0 and 2
    // measurements firstRow is 0, 3, 3. Row 2 finds position 1, so run 1 and its third
    // measurement. Row 3 finds the end, position 3, so run 3 and its first measurement: the empty
    // run 2 is passed over.
    const auto next = std::upper_bound(runs->firstRow.begin(), runs->firstRow.end(), i);
    const int run = static_cast<int>(next - runs->firstRow.begin());
    // Read in order, each run is loaded at most once; jumping back and forth between runs gives
    // the same rows but loads a run at each jump.
    if (run != runs->run) {
      // Read takes the position from 0, RunMeasurements the number from 1.
      log.log.runs.Read(static_cast<std::size_t>(run - 1), &runs->record);
      runs->measurements = RunMeasurements(analysis, label, run, runs->record);
      runs->run = run;
      const std::optional<LogTime>& start = runs->record.start;
      runs->start = start ? TextCell(Iso8601(*start)) : NoneCell();
    }
    // The offset within the run. RunMeasurements must give exactly as many entries as the sizes of
    // Times counted above, or rows would be missed or the index would run past the end.
    const Measurement& m = runs->measurements[i - *(next - 1)];
    return std::vector<Cell>{TextCell(log.label),
                             TextCell(log.path),
                             CountCell(m.run),
                             runs->start,
                             TextCell(StateText(runs->record)),
                             TextCell(SeriesKey(m.series)),
                             CountCell(static_cast<long long>(m.index)),
                             FigureCell(m.seconds, SecondsText(m.seconds)),
                             FlagCell(m.warmUp),
                             FlagCell(m.outlier)};
  };
  return table;
}

}  // namespace kalvor
