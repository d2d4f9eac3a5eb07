#include "report/views/page_reports.h"

#include <fmt/format.h>

#include "kalvor_version.h"
#include "report/views/display_text.h"
#include "report/views/measured_table.h"
#include "report/views/report_tables.h"
#include "report/words/report_words.h"
#include "report/views/svg_plot.h"
#include "text/utf8.h"

namespace kalvor {
namespace {

// The two page formats differ only in how a table, a heading and a list
// item are marked up.
class CPage {
 public:
  explicit CPage(std::ostream& out, bool html) : m_out(out), m_html(html) {}
  virtual ~CPage() {}
  std::string Text(const std::string& bytes) const {
    if (m_html) return XmlText(bytes);
    std::string text;
    for (char c : DecodeUtf8OrCp1251(bytes)) {
      if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '<' || c == '`') {
        text += std::string("\\") + c;
      } else {
        text += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
      }
    }
    return text;
  }
  void Heading(int level, const std::string& text) {
    m_out << (m_html ? fmt::format("<h{0}>{1}</h{0}>\n", level, Text(text))
                     : fmt::format("\n{} {}\n\n", std::string(level, '#'), Text(text)));
  }
  void Paragraph(const std::string& text) {
    m_out << (m_html ? "<p>" + Text(text) + "</p>\n" : Text(text) + "\n\n");
  }
  void Item(const std::string& text, const char* cls) {
    m_out << (m_html ? fmt::format("<li class=\"{}\">{}</li>\n", cls, Text(text))
                     : "- " + Text(text) + "\n");
  }
  void BeginList() { m_out << (m_html ? "<ul>\n" : ""); }
  void EndList() { m_out << (m_html ? "</ul>\n" : "\n"); }
  void Row(const std::vector<std::string>& cells, bool head = false) {
    if (m_html) {
      m_out << "<tr>";
      for (const std::string& cell : cells)
        m_out << (head ? "<th>" : "<td>") << Text(cell) << (head ? "</th>" : "</td>");
      m_out << "</tr>\n";
      return;
    }
    m_out << "|";
    for (const std::string& cell : cells) m_out << " " << Text(cell) << " |";
    m_out << "\n";
    if (head) {
      m_out << "|";
      for (size_t c = 0; c < cells.size(); ++c) m_out << (c == 0 ? " --- |" : " ---: |");
      m_out << "\n";
    }
  }
  void BeginTable() { m_out << (m_html ? "<table>\n" : ""); }
  void EndTable() { m_out << (m_html ? "</table>\n" : "\n"); }

 private:
  std::ostream& m_out;
  bool m_html;
};

void WriteTable(CPage& page, const Table& table) {
  std::vector<size_t> shown;
  for (size_t c = 0; c < table.columns.size(); ++c) {
    if (table.columns[c].views & kPageView) shown.push_back(c);
  }
  std::vector<std::string> texts;
  for (size_t c : shown) texts.push_back(table.columns[c].title);
  page.BeginTable();
  page.Row(texts, true);
  for (size_t r = 0; r < table.rows; ++r) {
    const std::vector<Cell> cells = table.row(r);
    texts.clear();
    for (size_t c : shown) texts.push_back(cells[c].text);
    page.Row(texts);
  }
  page.EndTable();
}

// A verdict that finds a difference stands out; one that does not, does not.
void Verdict(CPage& page, const Estimate& estimate) {
  page.Item(estimate.verdict, estimate.significant ? "verdict difference" : "verdict");
}

void WritePage(CPage& page, const std::vector<LabelledLog>& logs, const Analysis& analysis) {
  page.Paragraph(fmt::format("kalvor-report {}; baseline {}. ", KALVOR_VERSION,
                             logs[analysis.baseline].label) +
                 kMethodText);
  for (const LabelComparison& comparison : analysis.comparisons) {
    page.Heading(2, logs[comparison.label].label + " against " + logs[analysis.baseline].label);
    page.BeginList();
    Verdict(page, comparison.composite);
    const std::string resolution = ResolutionLine(comparison.composite);
    if (!resolution.empty()) page.Item("Overall, " + resolution + ".", "note");
    page.EndList();
    page.Paragraph("Per series (secondary; simultaneous intervals over the series):");
    page.BeginList();
    for (Series series : kAllSeries) Verdict(page, comparison.series[static_cast<int>(series)]);
    page.EndList();
    WriteTable(page, ComparisonTable(logs, analysis, comparison));
  }
  if (!analysis.notes.empty()) {
    page.Heading(2, "Notes");
    page.BeginList();
    for (const std::string& note : analysis.notes) page.Item(note, "note");
    page.EndList();
  }
  for (size_t l = 0; l < logs.size(); ++l) {
    page.Heading(2, logs[l].label + " (" + logs[l].path + "): " + RunCounts(analysis.labels[l]));
    if (HasRunRecords(logs[l])) WriteTable(page, WhatWasMeasuredTable(logs[l]));
    WriteTable(page, SeriesTable(analysis, l));
    WriteTable(page, RunsTable(logs, l));
  }
}

}  // namespace

void WriteMarkdownReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                         const Analysis& analysis) {
  CPage page(out, false);
  out << "# Kalvor report\n\n";
  WritePage(page, logs, analysis);
}

void WriteHtmlReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis) {
  CPage page(out, true);
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<title>Kalvor report</title>\n<style>body{font-family:sans-serif;margin:1.5em;"
         "background:#fff;color:#111} table{border-collapse:collapse;margin:0.5em 0 1.5em} "
         "td,th{border:1px solid #bbb;padding:2px 8px;text-align:right} td:first-child,"
         "th:first-child{text-align:left} li.difference{font-weight:bold}</style></head>\n<body>\n"
         "<h1>Kalvor report</h1>\n";
  WritePage(page, logs, analysis);
  page.Heading(2, "Charts");
  out << SvgPlotElement(logs) << "</body></html>\n";
}

}  // namespace kalvor
