#include "report/views/text_report.h"

#include <fmt/format.h>

#include "kalvor_version.h"
#include "report/model/what_was_measured.h"
#include "report/views/measured_table.h"
#include "report/views/report_tables.h"
#include "report/views/text_table.h"
#include "report/views/text_wrap.h"
#include "report/words/notes.h"
#include "report/words/report_words.h"
#include "report/words/verdict.h"
#include "text/utf8.h"

namespace kalvor {
namespace {

const std::size_t kShownLabel = 30;

void Line(std::ostream& out, const std::string& text) { out << Wrap(text, kTextColumns, 4); }

std::string Shown(const std::string& label) {
  return ShortenMiddle(DecodeUtf8OrCp1251(label), kShownLabel);
}

void WriteLabel(std::ostream& out, const std::vector<LabelledLog>& logs, const Analysis& analysis,
                std::size_t l) {
  const LabelledLog& log = logs[l];
  out << "\n";
  // "label (path): counts", or where that is too wide the path on a line
  // of its own, whole unless it is wider than the line.
  const std::string path = DecodeUtf8OrCp1251(log.path);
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
  WriteTextTable(out, RunsTable(logs, analysis, l), kTextColumns);
  for (std::size_t r = 0; r < log.log.runs.size(); ++r) {
    const RunRecord& run = log.log.runs[r];
    const std::size_t number = r + 1;
    if (run.damage & kFailedRun) {
      Line(out, fmt::format("  run {} (line {}) failed: {}", number, run.firstLine,
                            RunFailureText(log, r)));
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
  WriteTextTable(out, SeriesTable(logs, analysis, l), kTextColumns);
}

void WriteComparison(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis, const LabelComparison& comparison) {
  out << "\n";
  Line(out, fmt::format("{} against {}, run by run:", Shown(logs[comparison.label].label),
                        Shown(logs[analysis.baseline].label)));
  Line(out, "  " + OverallVerdict(logs, analysis, comparison));
  const std::string resolution = ResolutionLine(comparison.composite);
  if (!resolution.empty()) Line(out, "  Overall, " + resolution + ".");
  WriteTextTable(out, ComparisonTable(logs, analysis, comparison), kTextColumns);
  Line(out, "  Per series (secondary; simultaneous intervals over the series):");
  for (Series series : kAllSeries) {
    Line(out, "  - " + SeriesVerdict(logs, analysis, comparison, series));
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
    for (const std::string& note : NoteTexts(logs, analysis)) Line(out, "  " + note);
  }
}

}  // namespace kalvor
