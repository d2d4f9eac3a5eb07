/*
 * Writes one report in two markups, Markdown and HTML. WriteMarkdownReport and WriteHtmlReport
 * each make a CPage on the output stream, write their own opening lines and hand over to
 * WritePage, which lays out the content once for both. CPage escapes the text it is given, so
 * WritePage passes plain strings. The HTML report then adds the charts and closes the document.
 * Everything goes to the same stream as it is produced, so the order of calls is the order on the
 * page.
 */
#include "report/page_reports.h"

#include <fmt/format.h>

#include "kalvor_version.h"
#include "report/cells.h"
#include "report/display_text.h"
#include "text/utf8.h"
#include "report/svg_plot.h"

namespace {

const char kTestsNote[] =
    "Times in seconds. Open, zoom and the display-mode switch are measured once a run; rotations "
    "and regenerations repeatedly, and a run's first measurement of each is its warm-up: shown "
    "apart, and left out of the tests when the run has more. Only complete, undamaged runs are "
    "compared. Timestamps are the logging machine's local time; the zone is unknown.";

// The two page formats differ only in how a table, a heading and a list
// item are marked up.
class CPage {
 public:
  explicit CPage(std::ostream& out, bool html) : m_out(out), m_html(html) {}
  virtual ~CPage() {}
  // Expects text that is not yet escaped; text escaped beforehand would be escaped twice.
  std::string Text(const std::string& bytes) const {
    if (m_html) return XmlText(bytes);
    std::string text;
    for (char c : kalvor::DecodeUtf8OrCp1251(bytes)) {
      // These characters would be read as Markdown markup. A bare "|" would end a table cell
      // early, so "a|b" is written as "a\|b".
      if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '<' || c == '`') {
        text += std::string("\\") + c;
      } else {
        // A line break inside a cell would cut the table row in two, so control characters become
        // spaces. The cast matters where char is signed: bytes from 0x80 up would otherwise be
        // negative and be blanked as well.
        text += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
      }
    }
    return text;
  }
  void Heading(int level, const std::string& text) {
    // The level becomes the tag number or the number of "#" signs: 2 gives "<h2>" or "##". The
    // Markdown form starts with a blank line to part it from the text before.
    m_out << (m_html ? fmt::format("<h{0}>{1}</h{0}>\n", level, Text(text))
                     : fmt::format("\n{} {}\n\n", std::string(level, '#'), Text(text)));
  }
  void Paragraph(const std::string& text) {
    m_out << (m_html ? "<p>" + Text(text) + "</p>\n" : Text(text) + "\n\n");
  }
  // The class only reaches the HTML form, where the style sheet makes "verdict" items bold;
  // Markdown drops it.
  void Item(const std::string& text, const char* cls) {
    m_out << (m_html ? fmt::format("<li class=\"{}\">{}</li>\n", cls, Text(text))
                     : "- " + Text(text) + "\n");
  }
  void BeginList() { m_out << (m_html ? "<ul>\n" : ""); }
  void EndList() { m_out << (m_html ? "</ul>\n" : "\n"); }
  // In Markdown the head row must come first and once per table, since it also writes the
  // delimiter row that makes the lines a table.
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
      // The first column is left-aligned and the others right-aligned, as the style sheet does for
      // HTML.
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

// The label numbers in the analysis index both logs and analysis.labels, so the analysis must come
// from these same logs in the same order, with a valid baseline.
void WritePage(CPage& page, const std::vector<LabelledLog>& logs, const Analysis& analysis) {
  page.Paragraph(fmt::format("kalvor-report {}; baseline {}. ", KALVOR_VERSION,
                             logs[analysis.baseline].label) +
                 kTestsNote);
  for (const LabelComparison& comparison : analysis.comparisons) {
    page.Heading(2, logs[comparison.label].label + " against " + logs[analysis.baseline].label);
    page.BeginList();
    for (Series series : kAllSeries)
      page.Item(comparison.series[static_cast<int>(series)].verdict, "verdict");
    if (!comparison.compositeLine.empty()) page.Item(comparison.compositeLine, "verdict");
    page.EndList();
    page.BeginTable();
    page.Row({"series", "baseline median", "median", "ratio", "95 % CI", "p"}, true);
    for (Series series : kAllSeries) {
      const int s = static_cast<int>(series);
      // A series may have no comparison. Its row is still written with both medians, and "-"
      // stands for the ratio, the interval and the p value.
      const std::optional<Comparison>& c = comparison.series[s].comparison;
      page.Row({SeriesTitle(series),
                SecondsCell(analysis.labels[analysis.baseline].series[s].figures.median),
                SecondsCell(analysis.labels[comparison.label].series[s].figures.median),
                c ? RatioCell(c->ratio.ratio) : "-",
                c ? RatioCell(c->ratio.low) + " - " + RatioCell(c->ratio.high) : "-",
                c ? PCell(c->test.pValue) : "-"});
    }
    page.EndTable();
  }
  if (!analysis.notes.empty()) {
    page.Heading(2, "Notes");
    page.BeginList();
    for (const std::string& note : analysis.notes) page.Item(note, "note");
    page.EndList();
  }
  // Every label gets two tables, the baseline included: first its summary by series, then its runs
  // one by one.
  for (size_t l = 0; l < logs.size(); ++l) {
    const LabelSummary& label = analysis.labels[l];
    page.Heading(
        2, fmt::format("{} ({}): {} runs, {} compared, {} incomplete, {} damaged", logs[l].label,
                       logs[l].path, label.runs, label.compared, label.incomplete, label.damaged));
    page.BeginTable();
    page.Row({"series", "n", "warm-up", "median", "q1", "q3", "mean", "sd", "outliers"}, true);
    for (Series series : kAllSeries) {
      const SeriesSummary& s = label.series[static_cast<int>(series)];
      // Quartiles may be missing. Both cells then get an empty optional, so SecondsCell decides
      // how a missing figure looks here as in the other columns.
      const auto& q = s.quartiles;
      page.Row({SeriesTitle(series), std::to_string(s.figures.count), SecondsCell(s.warmUpMedian),
                SecondsCell(s.figures.median),
                SecondsCell(q ? std::optional<double>(q->lower) : std::nullopt),
                SecondsCell(q ? std::optional<double>(q->upper) : std::nullopt),
                SecondsCell(s.figures.mean), SecondsCell(s.figures.deviation),
                std::to_string(s.outliers)});
    }
    page.EndTable();
    page.BeginTable();
    // The series columns are added in the order of kAllSeries, and the rows below use the same
    // loop, which keeps figures under their titles.
    std::vector<std::string> head = {"run", "start", "state"};
    for (Series series : kAllSeries) head.push_back(SeriesTitle(series));
    page.Row(head, true);
    int number = 0;
    for (const RunRecord& run : logs[l].log.runs) {
      // Damaged and incomplete runs are listed too, so the numbers count all runs of the log from
      // 1. Damage takes precedence over the other states in the third cell.
      std::vector<std::string> cells = {
          std::to_string(++number), run.start ? Readable(*run.start) : "-",
          run.damage ? "damaged: " + DamageText(run.damage) : StateCell(run)};
      for (Series series : kAllSeries)
        cells.push_back(SecondsCell(RunFigure(logs[l].log, run, series)));
      page.Row(cells);
    }
    page.EndTable();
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
         "th:first-child{text-align:left} li.verdict{font-weight:bold}</style></head>\n<body>\n"
         "<h1>Kalvor report</h1>\n";
  WritePage(page, logs, analysis);
  page.Heading(2, "Charts");
  // The chart is markup already and goes straight to the stream; through CPage its tags would be
  // escaped and shown as text.
  out << SvgPlotElement(logs) << "</body></html>\n";
}
