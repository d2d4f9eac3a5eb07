/*
 * Writes the measurements, runs, series and comparisons of the labelled logs as CSV tables, or the
 * whole analysis as one JSON document. The CSV writers make a table per label or comparison and
 * pass one header flag through their loop, so that the tables join into one file under a single
 * header line. The JSON writer builds everything but the runs in memory, cuts off the closing
 * brace of its text, streams the runs in its place and closes the document by hand. Worker threads
 * only make text for the runs; the calling thread alone writes to the stream.
 */
#include "report/views/exports.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "kalvor_version.h"
#include "report/model/measurements.h"
#include "report/model/worker_threads.h"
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
  // The flag belongs to the caller's loop. Later tables lose their header, so the tables of one
  // file must have the same columns. A first table without rows still gives the header.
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
  // The flag is still set only when the loop had nothing to go through. Without logs the output
  // stays empty.
  if (header && !logs.empty()) {
    // No comparison: the header alone, so that the file still says what it holds.
    WriteCsvHeader(out, ComparisonTable(logs, analysis, LabelComparison{}), style);
  }
}

namespace {

Json LabelJson(const std::vector<LabelledLog>& logs, const Analysis& analysis, std::size_t l) {
  const LabelSummary& label = analysis.labels[l];
  // "measured" goes in as null now, so that it keeps its place before "series" when filled in
  // below, and stays null for a log without run records.
  Json json = {{"label", JsonText(logs[l].label)},
               {"file", JsonText(logs[l].path)},
               {"runs", label.runs},
               {"compared_runs", label.compared},
               {"incomplete_runs", label.incomplete},
               {"damaged_runs", label.damaged},
               {"measured", nullptr}};
  if (HasRunRecords(logs[l])) {
    const Table measured = WhatWasMeasuredTable(logs[l]);
    // Json keeps its members in a vector, so a new key in json may move them: fields must not be
    // used once "series" is added.
    Json& fields = json["measured"] = Json::object();
    // Its rows are the fields in order, under their names for data files.
    for (std::size_t r = 0; r < measured.rows; ++r) {
      // Cell 2 is the value column, after label and field. Row r belongs to field r because the
      // table is made by going through kAllMeasuredFields in order.
      fields[MeasuredFieldKey(kAllMeasuredFields[r])] = JsonText(measured.row(r)[2].text);
    }
  }
  const Table series = SeriesTable(logs, analysis, l);
  Json& bySeries = json["series"] = Json::object();
  for (Series s : kAllSeries) {
    // The enum's value is the row number, so SeriesTable must keep its rows in the order of
    // Series.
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
    // Row 0 is the overall figure, so the series with value 0 is in row 1.
    bySeries[SeriesKey(series)] = JsonRow(table, table.row(static_cast<std::size_t>(series) + 1));
  }
  return json;
}

// The table's rows, each on a line of its own after a comma but the first
// of all; made on several threads a block at a time, each batch written
// while the next is made, so that a million rows cost a few blocks of text.
void WriteJsonRows(std::ostream& out, const Table& table, bool* first) {
  const std::size_t kBlockRows = 256;
  const std::size_t threads = ThreadsFor(table.rows, kBlockRows);
  const CJsonRows rows(table);
  // One string per block of a batch. The workers fill making while this thread writes made, and
  // the two are swapped only after the joins, so no string is read and changed at once.
  std::vector<std::string> made(threads), making(threads);
  const auto write = [&] {
    for (const std::string& text : made) {
      // Empty on the first pass, when nothing is made yet, and for blocks past the table's end.
      if (text.empty()) continue;
      // Every row's text begins with a comma; the very first row skips that one character. The
      // flag is the caller's, so the next label's rows keep their comma.
      out.write(text.data() + (*first ? 1 : 0), std::streamsize(text.size() - (*first ? 1 : 0)));
      *first = false;
    }
  };
  // With 600 rows and 2 threads a batch is 512 rows: the first makes 0-255 and 256-511, the second
  // 512-599 and an empty block, whose start of 768 is past the end.
  for (std::size_t start = 0; start < table.rows; start += kBlockRows * threads) {
    // Runs on several threads at once, so table.row must bear being called that way. start is
    // copied; the rest is held by reference, which the joins below allow.
    const auto make = [&, start](std::size_t block) {
      std::string& text = making[block];
      text.clear();
      const std::size_t from = start + block * kBlockRows;
      for (std::size_t r = from; r < std::min(from + kBlockRows, table.rows); ++r) {
        text += ",\n    ";
        rows.Append(&text, table.row(r));
      }
    };
    // A block whose thread cannot start is made here.
    std::vector<std::thread> workers;
    for (std::size_t block = 0; block < threads; ++block) {
      // A single block needs no thread and is made here.
      if (threads > 1) {
        try {
          workers.emplace_back(make, block);
          continue;
        } catch (const std::system_error&) {
        }
      }
      make(block);
    }
    // Writes the batch before this one while the workers are busy.
    write();
    for (std::thread& worker : workers) worker.join();
    std::swap(made, making);
  }
  // The last batch was swapped into made but not yet written.
  write();
}

}  // namespace

void WriteReportJson(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis) {
  // The keys come out in this order. The empty arrays are put in first, so that a list without
  // entries still appears as []. The baseline's label is read here, so logs must not be empty.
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
  // The last brace closes the document itself. The line break before it goes too, so that the
  // comma for "runs" directly follows the member before.
  text.erase(text.rfind('}'));
  while (!text.empty() && text.back() == '\n') text.pop_back();
  out << text << ",\n  \"runs\": [";
  bool first = true;
  for (std::size_t l = 0; l < logs.size(); ++l) {
    WriteJsonRows(out, RunsTable(logs, analysis, l), &first);
  }
  // With no run written the array closes at once as []; otherwise the bracket gets a line of its
  // own.
  out << (first ? "]" : "\n  ]") << "\n}\n";
}

}  // namespace kalvor
