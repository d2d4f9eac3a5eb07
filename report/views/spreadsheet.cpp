/*
 * Writes the CSV for spreadsheet users: a block of comparisons, if there are any, then a block of
 * runs. Each row goes field by field through CSheetWriter, which puts in the separators and the
 * decimal symbol, and must be closed with End. Titles and values are written by separate calls, so
 * both must keep the same order and number. A value that is missing still takes an empty field,
 * which keeps the later columns in place.
 */
#include "report/views/spreadsheet.h"

#include <fmt/format.h>

#include <cmath>

#include "report/model/what_was_measured.h"
#include "report/views/cells.h"
#include "report/words/headings.h"
#include "report/words/language.h"
#include "report/words/report_words.h"
#include "report/words/verdict.h"

namespace kalvor {
namespace {

// What was measured, as columns: the records' values of each field.
const MeasuredField kContextFields[] = {MeasuredField::kProcessor, MeasuredField::kAdapter,
                                        MeasuredField::kRenderer,  MeasuredField::kGlVersion,
                                        MeasuredField::kModel,     MeasuredField::kKalvorVersion};

// Keeps one piece of state, whether the next field is the first of its row. It refers to the
// stream and the style, so both must outlive it.
class CSheetWriter {
 public:
  CSheetWriter(std::ostream& out, const CsvStyle& style) : m_out(out), m_style(style) {}
  void Text(const std::string& text) { Field(CsvField(text, m_style)); }
  // The value 12.34 with 1 decimal and a decimal comma becomes "12,3". A missing or infinite
  // value, such as an open end of an interval, becomes an empty field. The text bypasses CsvField,
  // so the style's decimal symbol must differ from its separator.
  void Number(std::optional<double> value, int decimals) {
    if (!value || !std::isfinite(*value)) return Field("");
    std::string text = fmt::format("{:.{}f}", *value, decimals);
    for (char& c : text) {
      if (c == '.') c = m_style.decimal;
    }
    Field(text);
  }
  void Count(std::optional<long long> count) {
    Field(count ? std::to_string(*count) : std::string());
  }
  // Writes one field for each of kContextFields even when there are no records, to match
  // ContextTitles.
  void Context(const std::vector<const RunContext*>& runs) {
    for (MeasuredField field : kContextFields) {
      const std::vector<std::string> values = MeasuredValues(runs, field);
      Text(values.empty() ? "" : MeasuredValueText(values));
    }
  }
  void ContextTitles() {
    for (MeasuredField field : kContextFields) Text(MeasuredFieldName(field));
  }
  void End() {
    m_out << "\n";
    m_first = true;
  }

 private:
  // The separator goes before each field but the first, so a row has none at its end.
  void Field(const std::string& text) {
    m_out << (m_first ? "" : std::string(1, m_style.separator)) << text;
    m_first = false;
  }
  std::ostream& m_out;
  const CsvStyle& m_style;
  bool m_first = true;
};

// A ratio of 1.05 is 5 percent and 0.9 is -10 percent.
std::optional<double> PercentOf(double ratio) {
  return std::isfinite(ratio) ? std::optional<double>((ratio - 1) * 100) : std::nullopt;
}

// The machine fields come from all records of the compared label; the baseline is named but its
// machine is not written in the row.
void WriteComparisons(CSheetWriter& sheet, const std::vector<LabelledLog>& logs,
                      const Analysis& analysis) {
  for (const std::string& title : SheetComparisonTitles()) sheet.Text(title);
  sheet.ContextTitles();
  sheet.End();
  for (const LabelComparison& comparison : analysis.comparisons) {
    const LabelledLog& log = logs[comparison.label];
    const auto row = [&](const std::string& title, const Estimate& e, const std::string& verdict) {
      sheet.Text(log.label);
      sheet.Text(logs[analysis.baseline].label);
      sheet.Text(title);
      sheet.Count(e.runs);
      sheet.Count(e.baselineRuns);
      // Untested estimates leave their figures and decisions empty rather than "no", which would
      // read as a result. The margin, the runs needed and the verdict are still written.
      const bool t = e.tested;
      sheet.Number(t ? PercentOf(e.ratio) : std::nullopt, 1);
      sheet.Number(t ? PercentOf(e.low) : std::nullopt, 1);
      sheet.Number(t ? PercentOf(e.high) : std::nullopt, 1);
      // Held as a fraction, written as a percentage: 0.95 becomes 95.0.
      sheet.Number(t ? std::optional<double>(e.confidence * 100) : std::nullopt, 1);
      sheet.Number(t ? std::optional<double>(e.p) : std::nullopt, 4);
      sheet.Text(t ? YesOrNo(e.significant) : "");
      sheet.Text(t ? YesOrNo(e.equivalent) : "");
      sheet.Number(e.marginPercent, 1);
      sheet.Number(t ? std::optional<double>(e.resolvablePercent) : std::nullopt, 1);
      sheet.Count(e.runsFor5 ? std::optional<long long>(*e.runsFor5) : std::nullopt);
      sheet.Count(e.runsFor10 ? std::optional<long long>(*e.runsFor10) : std::nullopt);
      sheet.Text(verdict);
      sheet.Context(RecordsOf(log));
      sheet.End();
    };
    row(Tr(kOverallRow), comparison.composite, OverallVerdict(logs, analysis, comparison));
    for (Series series : kAllSeries) {
      row(SeriesTitle(series), comparison.series[static_cast<int>(series)],
          SeriesVerdict(logs, analysis, comparison, series));
    }
  }
}

// Lists runs that were not compared too; a column of its own says whether a run was compared, with
// its damage text.
void WriteRuns(CSheetWriter& sheet, const std::vector<LabelledLog>& logs) {
  for (const std::string& title : SheetRunTitles()) sheet.Text(title);
  sheet.ContextTitles();
  sheet.End();
  for (const LabelledLog& log : logs) {
    for (std::size_t r = 0; r < log.log.runs.size(); ++r) {
      const RunRecord& run = log.log.runs[r];
      sheet.Text(log.label);
      sheet.Text(log.path);
      sheet.Count(static_cast<long long>(r + 1));
      sheet.Text(run.start ? Readable(*run.start) : "");
      sheet.Text(ComparedText(IsCompared(run), RunDamageText(log, r)));
      for (Series series : kAllSeries) sheet.Number(RunValue(run, series), 4);
      // The contexts may be fewer than the runs, and one within range may be empty. Both cases
      // give empty machine fields.
      const bool recorded = r < log.contexts.size() && log.contexts[r];
      sheet.Context(recorded ? std::vector<const RunContext*>{&*log.contexts[r]}
                             : std::vector<const RunContext*>{});
      sheet.End();
    }
  }
}

}  // namespace

void WriteSpreadsheetCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                         const Analysis& analysis, const CsvStyle& style) {
  // The UTF-8 byte-order mark, by which spreadsheet programs such as Excel recognise the encoding.
  // It must come before anything else in the stream.
  out << "\xEF\xBB\xBF";
  CSheetWriter sheet(out, style);
  // Without comparisons their titles and the empty line are left out too, and the runs come first.
  if (!analysis.comparisons.empty()) {
    WriteComparisons(sheet, logs, analysis);
    out << "\n";
  }
  WriteRuns(sheet, logs);
}

}  // namespace kalvor
