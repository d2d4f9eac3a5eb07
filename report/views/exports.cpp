#include "report/views/exports.h"

#include "kalvor_version.h"
#include "report/model/measurements.h"
#include "report/model/what_was_measured.h"
#include "report/views/json_table.h"
#include "report/views/measured_table.h"
#include "report/views/report_tables.h"
#include "report/words/headings.h"
#include "report/words/notes.h"
#include "report/words/report_words.h"

namespace kalvor {
namespace {

// The header once, before the first table's rows.
void WriteCsv(std::ostream& out, const Table& table, const CsvStyle& style, bool* header) {
  if (*header) WriteCsvHeader(out, table, style);
  *header = false;
  WriteCsvRows(out, table, style);
}

}  // namespace

void WriteMeasurementsCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                          const Analysis& analysis) {
  bool header = true;
  for (std::size_t l = 0; l < logs.size(); ++l) {
    WriteCsv(out, MeasurementsTable(logs, analysis, l), {}, &header);
  }
}

void WriteRunsCsv(std::ostream& out, const std::vector<LabelledLog>& logs, const Analysis& analysis,
                  const CsvStyle& style) {
  bool header = true;
  for (std::size_t l = 0; l < logs.size(); ++l) {
    WriteCsv(out, RunsTable(logs, analysis, l), style, &header);
  }
}

void WriteSeriesCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                    const Analysis& analysis, const CsvStyle& style) {
  bool header = true;
  for (std::size_t l = 0; l < logs.size(); ++l) {
    WriteCsv(out, SeriesTable(logs, analysis, l), style, &header);
  }
}

void WriteComparisonCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                        const Analysis& analysis, const CsvStyle& style) {
  bool header = true;
  for (const LabelComparison& comparison : analysis.comparisons) {
    WriteCsv(out, ComparisonTable(logs, analysis, comparison), style, &header);
  }
  if (header && !logs.empty()) {
    // No comparison: the header alone, so that the file still says what it holds.
    WriteCsvHeader(out, ComparisonTable(logs, analysis, LabelComparison{}), style);
  }
}

namespace {

Json LabelJson(const std::vector<LabelledLog>& logs, const Analysis& analysis, std::size_t l) {
  const LabelSummary& label = analysis.labels[l];
  Json json = {{"label", JsonText(logs[l].label)},
               {"file", JsonText(logs[l].path)},
               {"runs", label.runs},
               {"compared_runs", label.compared},
               {"incomplete_runs", label.incomplete},
               {"damaged_runs", label.damaged},
               {"measured", nullptr}};
  if (HasRunRecords(logs[l])) {
    const Table measured = WhatWasMeasuredTable(logs[l]);
    Json& fields = json["measured"] = Json::object();
    // Its rows are the fields in order, under their names for data files.
    for (std::size_t r = 0; r < measured.rows; ++r) {
      fields[MeasuredFieldKey(kAllMeasuredFields[r])] = JsonText(measured.row(r)[2].text);
    }
  }
  const Table series = SeriesTable(logs, analysis, l);
  Json& bySeries = json["series"] = Json::object();
  for (Series s : kAllSeries) {
    bySeries[SeriesKey(s)] = JsonRow(series, series.row(static_cast<std::size_t>(s)));
  }
  return json;
}

// Its rows: the overall figure, then the series in order.
Json ComparisonJson(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                    const LabelComparison& comparison) {
  const Table table = ComparisonTable(logs, analysis, comparison);
  Json json = {{"label", JsonText(logs[comparison.label].label)},
               {"baseline", JsonText(logs[analysis.baseline].label)},
               {"composite", JsonRow(table, table.row(0))},
               {"composite_series", Json::array()}};
  for (Series series : comparison.compositeSeries) {
    json["composite_series"].push_back(SeriesKey(series));
  }
  Json& bySeries = json["series"] = Json::object();
  for (Series series : kAllSeries) {
    bySeries[SeriesKey(series)] = JsonRow(table, table.row(static_cast<std::size_t>(series) + 1));
  }
  return json;
}

}  // namespace

void WriteReportJson(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis) {
  Json head = {{"schema_version", kJsonSchemaVersion},
               {"tool", {{"name", "kalvor-report"}, {"version", KALVOR_VERSION}}},
               {"timestamps", std::string(kTimestampsNote)},
               {"time_zone", "unknown"},
               {"tests", std::string(kMethodText)},
               {"baseline", JsonText(logs[analysis.baseline].label)},
               {"labels", Json::array()},
               {"comparisons", Json::array()},
               {"notes", Json::array()},
               {"warnings", Json::array()}};
  for (std::size_t l = 0; l < logs.size(); ++l) {
    head["labels"].push_back(LabelJson(logs, analysis, l));
  }
  for (const LabelComparison& comparison : analysis.comparisons) {
    head["comparisons"].push_back(ComparisonJson(logs, analysis, comparison));
  }
  for (const std::string& note : NoteTexts(logs, analysis)) {
    head["notes"].push_back(JsonText(note));
  }
  for (const LabelledLog& log : logs) {
    for (const Warning& warning : log.log.warnings) {
      head["warnings"].push_back(
          {{"file", JsonText(log.path)}, {"line", warning.line}, {"text", JsonText(warning.text)}});
    }
  }
  // The runs follow one line each, written as they are made, so that the
  // document of a million runs is never held whole.
  std::string text = JsonDump(head);
  text.erase(text.rfind('}'));
  while (!text.empty() && text.back() == '\n') text.pop_back();
  out << text << ",\n  \"runs\": [";
  bool first = true;
  std::string row;
  for (std::size_t l = 0; l < logs.size(); ++l) {
    const Table runs = RunsTable(logs, analysis, l);
    for (std::size_t r = 0; r < runs.rows; ++r) {
      row = first ? "\n    " : ",\n    ";
      AppendJsonRow(&row, runs, runs.row(r));
      out << row;
      first = false;
    }
  }
  out << (first ? "]" : "\n  ]") << "\n}\n";
}

}  // namespace kalvor
