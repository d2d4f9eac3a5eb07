/*
 * Writes the report as a Markdown or an HTML page. WritePage sets the order of the content once,
 * for both: the lead, the summary with its charts, the comparisons, the notes, then the tables of
 * each label. It hands plain text to the page object, which does the escaping and the markup, so
 * the two formats must offer the same members. The public functions add what surrounds the page,
 * and write to the same stream as the page object, so the order of calls is the order of the
 * output.
 */
#include "report/views/page_reports.h"

#include <fmt/format.h>

#include "report/model/what_was_measured.h"
#include "report/views/display_text.h"
#include "report/views/forest_plot.h"
#include "report/views/measured_table.h"
#include "report/views/report_tables.h"
#include "report/views/svg_plot.h"
#include "report/words/headings.h"
#include "report/words/language.h"
#include "report/words/notes.h"
#include "report/words/report_words.h"
#include "report/words/summary.h"
#include "report/words/verdict.h"
#include "text/utf8.h"

namespace kalvor {
namespace {

// The two page formats differ only in how a table, a heading and a list
// item are marked up: each is a small class of the same members, and one
// template writes the page with either.
class CMarkdownPage {
 public:
  explicit CMarkdownPage(std::ostream& out) : m_out(out) {}
  void Heading(int level, const std::string& text) {
    m_out << fmt::format("\n{} {}\n\n", std::string(level, '#'), Text(text));
  }
  void Paragraph(const std::string& text) { m_out << Text(text) + "\n\n"; }
  // Markdown has no classes, so the second argument is dropped.
  void Item(const std::string& text, const char*) { m_out << "- " + Text(text) + "\n"; }
  void BeginList() {}
  void EndList() { m_out << "\n"; }
  void BeginTable() {}
  void Row(const std::vector<std::string>& cells, bool head = false) {
    m_out << "|";
    for (const std::string& cell : cells) m_out << " " << Text(cell) << " |";
    m_out << "\n";
    // Markdown needs this line under the head to see a table. It aligns the first column left and
    // the others right, as the HTML page's style does.
    if (head) {
      m_out << "|";
      for (size_t c = 0; c < cells.size(); ++c) m_out << (c == 0 ? " --- |" : " ---: |");
      m_out << "\n";
    }
  }
  // The blank line ends the table; text right below would be taken for another row.
  void EndTable() { m_out << "\n"; }
  // Charts are the HTML page's.
  void Chart(const std::string&) {}

 private:
  static std::string Text(const std::string& bytes) {
    std::string text;
    for (char c : DecodeUtf8OrCp1251(bytes)) {
      // These would otherwise be read as markup: a bar in a label, as in a|b, would split its
      // cell, so it is written a\|b.
      if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '<' || c == '`') {
        text += std::string("\\") + c;
      } else {
        // A line break becomes a space, since a row, item or heading must stay on one line.
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and
        // non-Latin letters would turn into spaces.
        text += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
      }
    }
    return text;
  }
  std::ostream& m_out;
};

// Text is escaped by XmlText on its way out. Class names and charts are not, so callers must pass
// fixed names and finished markup.
class CHtmlPage {
 public:
  explicit CHtmlPage(std::ostream& out) : m_out(out) {}
  void Heading(int level, const std::string& text) {
    m_out << fmt::format("<h{0}>{1}</h{0}>\n", level, XmlText(text));
  }
  void Paragraph(const std::string& text) { m_out << "<p>" + XmlText(text) + "</p>\n"; }
  void Item(const std::string& text, const char* cls) {
    m_out << fmt::format("<li class=\"{}\">{}</li>\n", cls, XmlText(text));
  }
  void BeginList() { m_out << "<ul>\n"; }
  void EndList() { m_out << "</ul>\n"; }
  void BeginTable() { m_out << "<table>\n"; }
  void Row(const std::vector<std::string>& cells, bool head = false) {
    m_out << "<tr>";
    for (const std::string& cell : cells) {
      m_out << (head ? "<th>" : "<td>") << XmlText(cell) << (head ? "</th>" : "</td>");
    }
    m_out << "</tr>\n";
  }
  void EndTable() { m_out << "</table>\n"; }
  // The SVG is markup already; escaping it would show its source instead of the picture.
  void Chart(const std::string& svg) { m_out << "<figure>" << svg << "</figure>\n"; }

 private:
  std::ostream& m_out;
};

// Writes the columns meant for pages. A row has a cell for every column, shown or not, so the kept
// indices pick both the titles and the cells and keep them in line.
template <class Page>
void WriteTable(Page& page, const Table& table) {
  std::vector<size_t> shown;
  for (size_t c = 0; c < table.columns.size(); ++c) {
    if (table.columns[c].views & kPageView) shown.push_back(c);
  }
  std::vector<std::string> texts;
  for (size_t c : shown) texts.push_back(table.columns[c].title);
  page.BeginTable();
  page.Row(texts, true);
  for (size_t r = 0; r < table.rows; ++r) {
    // Rows are made one at a time, so a long table of runs is not held whole.
    const std::vector<Cell> cells = table.row(r);
    texts.clear();
    for (size_t c : shown) texts.push_back(cells[c].text);
    page.Row(texts);
  }
  page.EndTable();
}

// A verdict that finds a difference stands out; one that does not, does not.
template <class Page>
void Verdict(Page& page, const Estimate& estimate, const std::string& verdict) {
  // The class "difference" is what the HTML style sets in bold.
  page.Item(verdict, estimate.significant ? "verdict difference" : "verdict");
}

// The answer first: the summary, what each label measured, and the
// picture of each comparison.
template <class Page>
void WriteSummary(Page& page, const std::vector<LabelledLog>& logs, const Analysis& analysis) {
  const std::vector<SummaryLine> lines = SummaryLines(logs, analysis);
  // The first line serves as the heading and the rest as the list, so SummaryLines must give at
  // least one line.
  page.Heading(2, lines.front().text);
  page.BeginList();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const SummaryLine& line = lines[i];
    // Only a line of level 0 can be marked as a difference; deeper ones are details whatever their
    // flag says.
    page.Item(line.text, line.level == 0 ? (line.difference ? "summary difference" : "summary")
                                         : "summary detail");
  }
  page.EndList();
  page.Paragraph(SummaryMeasuredHeading());
  page.BeginList();
  for (const LabelledLog& log : logs) {
    const MeasuredParts parts = MeasuredPartsOf(log);
    const std::string unknown = Tr("unknown");
    // A missing card or model is called unknown, while a missing machine is left out: with only
    // the model M known, label A gives "A: unknown, M". With none of the three, a single text says
    // that nothing was recorded.
    page.Item(log.label + ": " +
                  (parts.card.empty() && parts.model.empty() && parts.machine.empty()
                       ? NotRecordedText()
                       : (parts.card.empty() ? unknown : parts.card) + ", " +
                             (parts.model.empty() ? unknown : parts.model) +
                             (parts.machine.empty() ? "" : ", " + parts.machine)),
              "measured");
  }
  page.EndList();
  for (const LabelComparison& comparison : analysis.comparisons) {
    // The Markdown page ignores the chart, though its text is still made.
    page.Chart(ForestPlot(logs, analysis, comparison));
  }
}

template <class Page>
void WritePage(Page& page, const std::vector<LabelledLog>& logs, const Analysis& analysis) {
  // Reads the baseline's label, so logs must not be empty.
  page.Paragraph(TextLead(logs.size(), logs[analysis.baseline].label) + " " + MethodPointer());
  WriteSummary(page, logs, analysis);
  for (const LabelComparison& comparison : analysis.comparisons) {
    page.Heading(2, TextComparisonHeading(logs[comparison.label].label,
                                          logs[analysis.baseline].label));
    page.BeginList();
    Verdict(page, comparison.composite, OverallVerdict(logs, analysis, comparison));
    const std::string resolution = OverallResolution(comparison.composite);
    // No text means there is nothing to say about the resolution, and an empty item would show as
    // a bare bullet.
    if (!resolution.empty()) page.Item(resolution, "note");
    page.EndList();
    page.Paragraph(Tr(kPerSeriesHeading));
    page.BeginList();
    for (Series series : kAllSeries) {
      // The enum's value is the index of the series' estimate.
      Verdict(page, comparison.series[static_cast<int>(series)],
              SeriesVerdict(logs, analysis, comparison, series));
    }
    page.EndList();
    WriteTable(page, ComparisonTable(logs, analysis, comparison));
  }
  // Without notes the heading is left out too, rather than standing over an empty list.
  if (!analysis.notes.empty()) {
    page.Heading(2, Tr(kNotesHeading));
    page.BeginList();
    for (const std::string& note : NoteTexts(logs, analysis)) page.Item(note, "note");
    page.EndList();
  }
  for (size_t l = 0; l < logs.size(); ++l) {
    page.Heading(2, LabelHeading(logs[l].label, logs[l].path, analysis.labels[l]));
    // Without run records the table would have nothing to tell, so the label goes straight to its
    // series.
    if (HasRunRecords(logs[l])) WriteTable(page, WhatWasMeasuredTable(logs[l]));
    WriteTable(page, SeriesTable(logs, analysis, l));
    WriteTable(page, RunsTable(logs, analysis, l));
  }
}

}  // namespace

void WriteMarkdownReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                         const Analysis& analysis) {
  CMarkdownPage page(out);
  // Written directly, as Heading would begin the document with a blank line.
  out << "# " << Tr(kReportTitle) << "\n\n";
  WritePage(page, logs, analysis);
}

void WriteHtmlReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis) {
  CHtmlPage page(out);
  const std::string title = Tr(kReportTitle);
  // The page's declared language follows the one its words are in, which browsers use for reading
  // aloud and hyphenation.
  out << "<!DOCTYPE html>\n<html lang=\"" << (CurrentLanguage() == Language::kRussian ? "ru" : "en")
      << "\"><head><meta charset=\"utf-8\"><title>" << XmlText(title)
      << "</title>\n<style>body{font-family:sans-serif;margin:1.5em;"
         "background:#fff;color:#111} table{border-collapse:collapse;margin:0.5em 0 1.5em} "
         "td,th{border:1px solid #bbb;padding:2px 8px;text-align:right} td:first-child,"
         "th:first-child{text-align:left} li.difference{font-weight:bold} figure{margin:1em 0}"
         "</style></head>\n<body>\n<h1>"
      << XmlText(title) << "</h1>\n";
  WritePage(page, logs, analysis);
  // Added here and not in WritePage, since the Markdown page has no charts. The plot goes out as
  // it is, being markup, and the body is closed after it.
  page.Heading(2, Tr(kChartsHeading));
  out << SvgPlotElement(logs) << "</body></html>\n";
}

}  // namespace kalvor
