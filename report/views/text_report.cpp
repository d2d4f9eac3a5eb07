#include "report/views/text_report.h"

#include <algorithm>

#include "report/model/what_was_measured.h"
#include "report/views/display_text.h"
#include "report/views/measured_table.h"
#include "report/views/report_tables.h"
#include "report/views/text_table.h"
#include "report/views/text_wrap.h"
#include "report/words/headings.h"
#include "report/words/language.h"
#include "report/words/notes.h"
#include "report/words/report_words.h"
#include "report/words/summary.h"
#include "report/words/verdict.h"

namespace kalvor {
namespace {

const std::size_t kShownLabel = 30;
// A machine shown in fewer characters than these says nothing.
const std::size_t kShortestMachine = 10;
// A card keeps at least this many characters of its name, which says most
// of what it is; the model's file name gets the rest.
const std::size_t kLeastCard = 20;
// A label in the summary's lines of what was measured, at most.
const std::size_t kMeasuredLabel = 20;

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
    Line(out, std::string("  ") + Tr(kMeasuredHeading));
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
    Line(out, std::string("  ") + Tr(kPerSeriesHeading));
  for (Series series : kAllSeries) {
    Line(out, "  - " + SeriesVerdict(logs, analysis, comparison, series));
  }
}

// "label: card, model, machine" within the width: the machine gives way
// first, cut at its end, then the card, so that the card and the model's
// name survive.
std::string MeasuredLine(const std::string& label, const MeasuredParts& parts, std::size_t width) {
  const std::string lead = ShortenMiddle(TerminalText(label), kMeasuredLabel) + ": ";
  if (parts.card.empty() && parts.model.empty() && parts.machine.empty()) {
    return Wrap(lead + NotRecordedText(), width, 4);
  }
  const std::string unknown = Tr("unknown");
  const std::string card = parts.card.empty() ? unknown : TerminalText(parts.card);
  const std::string model = parts.model.empty() ? unknown : TerminalText(parts.model);
  const std::string machine = TerminalText(parts.machine);
  const std::size_t room = width > TextWidth(lead) + 12 ? width - TextWidth(lead) : 12;
  const std::string both = card + ", " + model;
  const std::size_t bothWidth = TextWidth(both);
  if (!machine.empty() && bothWidth + 2 + kShortestMachine <= room) {
    return lead + both + ", " + Fit(machine, room - bothWidth - 2);
  }
  if (bothWidth <= room) return lead + both;
  // The model's name whole where the card keeps its first characters; the
  // card in the rest.
  const std::size_t cardLeast = std::min({TextWidth(card), kLeastCard, room / 2});
  const std::size_t modelWidth = std::min(TextWidth(model), room - cardLeast - 2);
  return lead + ShortenMiddle(card, room - modelWidth - 2) + ", " +
         ShortenMiddle(model, modelWidth);
}

}  // namespace

void WriteTextSummary(std::ostream& out, const std::vector<LabelledLog>& logs,
                      const Analysis& analysis) {
  for (const SummaryLine& line : SummaryLines(logs, analysis)) {
    const std::string indent(line.level == 0 ? 0 : 2, ' ');
    out << indent << Wrap(TerminalText(line.text), kTextColumns - indent.size(), indent.size() + 4);
  }
  out << SummaryMeasuredHeading() << "\n";
  for (const LabelledLog& log : logs) {
    const std::string line = MeasuredLine(log.label, MeasuredPartsOf(log), kTextColumns - 2);
    out << "  " << line << (line.back() == '\n' ? "" : "\n");
  }
}

void WriteTextReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis, bool details) {
  Line(out, TextLead(logs.size(), Shown(logs[analysis.baseline].label)));
  Line(out, MethodPointer());
  if (details) {
    for (std::size_t l = 0; l < logs.size(); ++l) WriteLabel(out, logs, analysis, l);
    for (const LabelComparison& comparison : analysis.comparisons) {
      WriteComparison(out, logs, analysis, comparison);
    }
  }
  if (!analysis.notes.empty()) {
    out << "\n" << Tr(kNotesHeading) << ":\n";
    for (const std::string& note : NoteTexts(logs, analysis)) Line(out, "  " + note);
  }
  out << "\n";
  WriteTextSummary(out, logs, analysis);
}

}  // namespace kalvor
