/*
 * Lays out an analysis that is already computed as plain text on a stream. WriteTextReport prints
 * an introduction, then a runs table and a series table for each log, then a table with verdicts
 * for each comparison, and last the notes. Prose goes through Line, which wraps it, while table
 * rows are formatted straight to the stream with fixed column widths. The logs and the analysis
 * are joined by index alone, so both must keep the same label order.
 */
#include "report/text_report.h"

#include <fmt/format.h>

#include "kalvor_version.h"
#include "report/cells.h"
#include "report/display_text.h"
#include "report/text_wrap.h"

namespace {

// Headings for the per-run columns. They must follow the order of kAllSeries, because the rows are
// filled by walking that array, and each must fit in 8 characters to stay above its figures.
const char* kShortNames[kSeriesCount] = {"open", "zoom", "edges", "switch", "regen.", "shaded"};

void Line(std::ostream& out, const std::string& text) { out << Wrap(text, kTextColumns, 4); }

// Fixed widths, so that rows go out one at a time: at most 98 columns.
void RunsTable(std::ostream& out, const LabelledLog& log) {
  // The fixed part takes 46 columns and each series adds 9, so a new series or a wider field must
  // be weighed against kTextColumns.
  out << fmt::format("  {:>7}  {:<23}  {:<10}", "run", "start", "state");
  for (const char* name : kShortNames) out << fmt::format(" {:>8}", name);
  out << "\n";
  int number = 0;
  for (const RunRecord& run : log.log.runs) {
    out << fmt::format("  {:>7}  {:<23}  {:<10}", ++number, run.start ? Readable(*run.start) : "-",
                       StateCell(run));
    for (Series series : kAllSeries) {
      out << fmt::format(" {:>8}", SecondsCell(RunFigure(log.log, run, series)));
    }
    out << "\n";
  }
  // Damage is told in a second pass so that the wrapped sentences do not break up the table. The
  // count starts again from zero to give each run the number it had in its row.
  number = 0;
  for (const RunRecord& run : log.log.runs) {
    ++number;
    if (run.damage != 0) {
      Line(out, fmt::format("  run {} (line {}) is damaged: {}", number, run.firstLine,
                            DamageText(run.damage)));
    }
  }
}

void SeriesTable(std::ostream& out, const LabelSummary& label) {
  out << fmt::format("  {:<20} {:>7} {:>8} {:>8} {:>8} {:>8} {:>8} {:>8} {:>8}\n", "series", "n",
                     "warm-up", "median", "q1", "q3", "mean", "sd", "outliers");
  for (Series series : kAllSeries) {
    const SeriesSummary& s = label.series[static_cast<int>(series)];
    // Quartiles can be absent even when the label has runs, so each bound is passed on as an empty
    // optional instead of being read from a missing value.
    const auto& q = s.quartiles;
    out << fmt::format("  {:<20} {:>7} {:>8} {:>8} {:>8} {:>8} {:>8} {:>8} {:>8}\n",
                       SeriesTitle(series), s.figures.count, SecondsCell(s.warmUpMedian),
                       SecondsCell(s.figures.median),
                       SecondsCell(q ? std::optional<double>(q->lower) : std::nullopt),
                       SecondsCell(q ? std::optional<double>(q->upper) : std::nullopt),
                       SecondsCell(s.figures.mean), SecondsCell(s.figures.deviation), s.outliers);
  }
}

// Prints the medians of both labels side by side, then the ratio, its interval and the p-value,
// and below the table one verdict per series. A series without a comparison still gets its row,
// with dashes in the last three columns, so the medians stay visible. The baseline and
// comparison.label index the same label list.
void ComparisonTable(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis, const LabelComparison& comparison) {
  const LabelSummary& base = analysis.labels[analysis.baseline];
  const LabelSummary& label = analysis.labels[comparison.label];
  out << fmt::format("  {:<20} {:>9} {:>9} {:>8} {:>19} {:>8}\n", "series", "baseline",
                     Fit(logs[comparison.label].label, 9), "ratio", "95 % CI", "p");
  for (Series series : kAllSeries) {
    const int s = static_cast<int>(series);
    const std::optional<Comparison>& c = comparison.series[s].comparison;
    out << fmt::format("  {:<20} {:>9} {:>9} {:>8} {:>19} {:>8}\n", SeriesTitle(series),
                       SecondsCell(base.series[s].figures.median),
                       SecondsCell(label.series[s].figures.median),
                       c ? RatioCell(c->ratio.ratio) : "-",
                       c ? RatioCell(c->ratio.low) + " - " + RatioCell(c->ratio.high) : "-",
                       c ? PCell(c->test.pValue) : "-");
  }
  out << "\n";
  for (Series series : kAllSeries)
    Line(out, "  " + comparison.series[static_cast<int>(series)].verdict);
  // An empty composite line means there is no overall verdict, and nothing is printed for it.
  if (!comparison.compositeLine.empty()) Line(out, "  " + comparison.compositeLine);
}

}  // namespace

void WriteTextReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis) {
  // The baseline's label is read before any loop, so logs must hold at least one entry and
  // analysis.baseline must be a valid index into it.
  Line(out, fmt::format("kalvor-report {}: {} log(s), baseline {}. Times in seconds, as the "
                        "logging machine's local clock gave them (zone unknown).",
                        KALVOR_VERSION, logs.size(), logs[analysis.baseline].label));
  Line(out,
       "Open, zoom and the display-mode switch are measured once a run. Rotations and "
       "regenerations are measured repeatedly: a run's first measurement of each is its warm-up, "
       "shown apart and left out of the tests when the run has more. Per run: the one measurement, "
       "or the median of the others.");
  for (size_t l = 0; l < logs.size(); ++l) {
    // labels[l] has to describe logs[l]; a different order would print one log's counts and series
    // under another's name.
    const LabelSummary& label = analysis.labels[l];
    out << "\n";
    Line(out,
         fmt::format("{} ({}): {} runs, {} compared, {} incomplete, {} damaged", logs[l].label,
                     logs[l].path, label.runs, label.compared, label.incomplete, label.damaged));
    RunsTable(out, logs[l]);
    out << "\n";
    Line(out, fmt::format("  Series of {} over its compared runs:", logs[l].label));
    SeriesTable(out, label);
  }
  for (const LabelComparison& comparison : analysis.comparisons) {
    out << "\n";
    Line(out, fmt::format("{} against {}: ratio of medians {} / {} with its 95 % confidence "
                          "interval, two-sided Mann-Whitney U p-value",
                          logs[comparison.label].label, logs[analysis.baseline].label,
                          logs[comparison.label].label, logs[analysis.baseline].label));
    ComparisonTable(out, logs, analysis, comparison);
  }
  if (!analysis.notes.empty()) {
    out << "\nNotes:\n";
    for (const std::string& note : analysis.notes) Line(out, "  " + note);
  }
}
