#include "report/views/text_report.h"

#include "report/model/what_was_measured.h"
#include "report/views/display_text.h"
#include "report/views/measured_table.h"
#include "report/views/report_tables.h"
#include "report/views/text_table.h"
#include "report/views/text_wrap.h"
#include "report/words/headings.h"
#include "report/words/notes.h"
#include "report/words/report_words.h"
#include "report/words/verdict.h"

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
  const std::string heading = LabelHeading(Shown(log.label), path, analysis.labels[l]);
  if (TextWidth(heading) <= kTextColumns) {
    out << heading << "\n";
  } else {
    Line(out, LabelHeading(Shown(log.label), "", analysis.labels[l]));
    out << "  " << ShortenMiddle(path, kTextColumns - 2) << "\n";
  }
  if (HasRunRecords(log)) {
    Line(out, std::string("  ") + kMeasuredHeading);
    WriteTextTable(out, WhatWasMeasuredTable(log), kTextColumns);
  }
  WriteTextTable(out, RunsTable(logs, analysis, l), kTextColumns);
  for (std::size_t r = 0; r < log.log.runs.size(); ++r) {
    const RunRecord& run = log.log.runs[r];
    const std::size_t number = r + 1;
    if (run.damage & kFailedRun) {
      Line(out, "  " + RunFailedLine(number, run.firstLine, RunFailureText(log, r)));
    }
    if ((run.damage & ~kFailedRun) != 0) {
      Line(out, "  " + RunDamagedLine(number, run.firstLine, run.damage & ~kFailedRun));
    }
  }
  out << "\n";
  Line(out, "  " + SeriesHeading(Shown(log.label)));
  WriteTextTable(out, SeriesTable(logs, analysis, l), kTextColumns);
}

void WriteComparison(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis, const LabelComparison& comparison) {
  out << "\n";
  Line(out, TextComparisonHeading(Shown(logs[comparison.label].label),
                                  Shown(logs[analysis.baseline].label)));
  Line(out, "  " + OverallVerdict(logs, analysis, comparison));
  const std::string resolution = OverallResolution(comparison.composite);
  if (!resolution.empty()) Line(out, "  " + resolution);
  WriteTextTable(out, ComparisonTable(logs, analysis, comparison), kTextColumns);
  Line(out, std::string("  ") + kPerSeriesHeading);
  for (Series series : kAllSeries) {
    Line(out, "  - " + SeriesVerdict(logs, analysis, comparison, series));
  }
}

}  // namespace

void WriteTextReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis) {
  Line(out, TextLead(logs.size(), Shown(logs[analysis.baseline].label)));
  Line(out, kMethodText);
  for (std::size_t l = 0; l < logs.size(); ++l) WriteLabel(out, logs, analysis, l);
  for (const LabelComparison& comparison : analysis.comparisons) {
    WriteComparison(out, logs, analysis, comparison);
  }
  if (!analysis.notes.empty()) {
    out << "\n" << kNotesHeading << ":\n";
    for (const std::string& note : NoteTexts(logs, analysis)) Line(out, "  " + note);
  }
}

}  // namespace kalvor
