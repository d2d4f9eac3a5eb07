#include "report/views/text_report.h"

#include <fmt/format.h>

#include "kalvor_version.h"
#include "report/views/display_text.h"
#include "report/views/measured_table.h"
#include "report/views/report_tables.h"
#include "report/words/report_words.h"
#include "report/views/text_table.h"
#include "report/views/text_wrap.h"
#include "text/utf8.h"

namespace kalvor {
namespace {

const std::size_t kShownLabel = 30;

// Every text of a record, a path or a label reaches the terminal through
// TerminalText, here or in the tables.
void Line(std::ostream& out, const std::string& text) {
  out << Wrap(TerminalText(text), kTextColumns, 4);
}

std::string Shown(const std::string& label) {
  return ShortenMiddle(TerminalText(label), kShownLabel);
}

void WriteLabel(std::ostream& out, const std::vector<LabelledLog>& logs, const Analysis& analysis,
                std::size_t l) {
  const LabelledLog& log = logs[l];
  out << "\n";
  // "label (path): counts", or where that is too wide the path on a line
  // of its own, whole unless it is wider than the line.
  const std::string path = TerminalText(log.path);
  const std::string counts = RunCounts(analysis.labels[l]);
  const std::string heading = Shown(log.label) + " (" + path + "): " + counts;
  if (TextWidth(heading) <= kTextColumns) {
    out << heading << "\n";
  } else {
    Line(out, Shown(log.label) + ": " + counts);
    out << "  " << ShortenMiddle(path, kTextColumns - 2) << "\n";
  }
  if (HasRunRecords(log)) {
    Line(out, "  What was measured, from the run records:");
    WriteTextTable(out, WhatWasMeasuredTable(log), kTextColumns);
  }
  WriteTextTable(out, RunsTable(logs, l), kTextColumns);
  int number = 0;
  for (const RunRecord& run : log.log.runs) {
    ++number;
    if (run.damage & kFailedRun) {
      Line(out, fmt::format("  run {} (line {}) failed: {}", number, run.firstLine, run.failure));
    }
    if ((run.damage & ~kFailedRun) != 0) {
      Line(out, fmt::format("  run {} (line {}) is damaged: {}", number, run.firstLine,
                            DamageText(run.damage & ~kFailedRun)));
    }
  }
  out << "\n";
  Line(out, fmt::format("  Series of {} over its compared runs (spread between and within runs "
                        "in %, ICC the intraclass correlation):",
                        Shown(log.label)));
  WriteTextTable(out, SeriesTable(analysis, l), kTextColumns);
}

void WriteComparison(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis, const LabelComparison& comparison) {
  out << "\n";
  Line(out, fmt::format("{} against {}, run by run:", Shown(logs[comparison.label].label),
                        Shown(logs[analysis.baseline].label)));
  Line(out, "  " + comparison.composite.verdict);
  const std::string resolution = ResolutionLine(comparison.composite);
  if (!resolution.empty()) Line(out, "  Overall, " + resolution + ".");
  WriteTextTable(out, ComparisonTable(logs, analysis, comparison), kTextColumns);
  Line(out, "  Per series (secondary; simultaneous intervals over the series):");
  for (Series series : kAllSeries) {
    Line(out, "  - " + comparison.series[static_cast<int>(series)].verdict);
  }
}

}  // namespace

void WriteTextReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis) {
  Line(out, fmt::format("kalvor-report {}: {} log(s), baseline {}.", KALVOR_VERSION, logs.size(),
                        Shown(logs[analysis.baseline].label)));
  Line(out, kMethodText);
  for (std::size_t l = 0; l < logs.size(); ++l) WriteLabel(out, logs, analysis, l);
  for (const LabelComparison& comparison : analysis.comparisons) {
    WriteComparison(out, logs, analysis, comparison);
  }
  if (!analysis.notes.empty()) {
    out << "\nNotes:\n";
    for (const std::string& note : analysis.notes) Line(out, "  " + note);
  }
}

}  // namespace kalvor
