/*
 * Renders two small labelled logs through the CSV, JSON, text and Markdown writers and checks the
 * output as text or as parsed JSON. TwoLabels builds the logs; Written and WrittenCsv analyse them
 * and capture a writer's output in a string, one for writers without a style argument and one for
 * CSV writers with it. The labels hold commas, quotes and markup characters to exercise escaping.
 * One label has a single run, so its comparison is expected to come out untested, with a reason in
 * place of figures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "kalvor_version.h"
#include "report/input/log_parser.h"
#include "report/views/exports.h"
#include "report/views/page_reports.h"
#include "report/views/text_report.h"
#include "report/views/text_wrap.h"
#include "sample_logs.h"

using namespace kalvor;

namespace {

// The text report with every table.
void DetailedText(std::ostream& out, const std::vector<LabelledLog>& logs,
                  const Analysis& analysis) {
  // Fixes the last argument, because Written takes a pointer to a function of three parameters and
  // a pointer carries no default arguments.
  WriteTextReport(out, logs, analysis, true);
}

// The first label has two runs and the second has one, three in all, which the row counts below
// rely on. The comma and the quotes in the second label force CSV quoting; the first needs none.
std::vector<LabelledLog> TwoLabels() {
  std::vector<std::string> lines = ExampleRunLines();
  const std::vector<std::string> again = ExampleRunLines("10/6/2011");
  lines.insert(lines.end(), again.begin(), again.end());
  return {{"fast & <new>", "a.log", ParseLog(LogBytes(lines))},
          {"slow, \"old\"", "b.log", ParseLog(LogBytes(ExampleRunLines()))}};
}

std::string Written(void (*write)(std::ostream&, const std::vector<LabelledLog>&, const Analysis&),
                    const std::vector<LabelledLog>& logs) {
  std::ostringstream out;
  // Analyses afresh on each call, so the writer sees an analysis that belongs to exactly these
  // logs.
  write(out, logs, Analyse(logs, 0));
  return out.str();
}

TEST(ExportsTest, CsvHasOneRowPerMeasurementWithTheRenderSplit) {
  const std::vector<LabelledLog> logs = TwoLabels();
  const std::string measurements = Written(WriteMeasurementsCsv, logs);
  // A header, then open, zoom and four measurements for each of three runs.
  EXPECT_EQ(std::count(measurements.begin(), measurements.end(), '\n'), 1 + 6 * 3);
  // The label is quoted with its inner quotes doubled. The second edge rotation has 0 in the
  // column after its time, where the first one, the warm-up, has 1.
  EXPECT_NE(measurements.find("\"slow, \"\"old\"\"\",b.log,1,2011-06-09T14:30:35.120,complete,"
                              "rotate_edges,2,1.391,0,0\n"),
            std::string::npos)
      << measurements;
  EXPECT_NE(measurements.find(",rotate_edges,1,1.422,1,0\n"), std::string::npos) << "warm-up";
  // A series with a single measurement has no warm-up: its only time is flagged 0 and stays in
  // use.
  EXPECT_NE(measurements.find(",display_mode_switch,1,0.25,0,0\n"), std::string::npos);
  std::ostringstream runs;
  // Called directly and not through Written, since as a function pointer this writer also takes a
  // style.
  WriteRunsCsv(runs, logs, Analyse(logs, 0));
  const std::string rows = runs.str();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1 + 3);
  std::ostringstream comparisons;
  WriteComparisonCsv(comparisons, logs, Analyse(logs, 0));
  const std::string comparison = comparisons.str();
  // A header, the overall figure and six series; with 1 run against 2 none
  // has a test: runs and measurements a side, empty figures, the reason.
  EXPECT_EQ(std::count(comparison.begin(), comparison.end(), '\n'), 1 + 1 + 6) << comparison;
  EXPECT_NE(comparison.find("\"slow, \"\"old\"\"\",fast & <new>,open,1,2,1,2,,,,,,0,,,,0,5,,,,,"
                            "\"no comparison of slow"),
            std::string::npos)
      << comparison;
}

TEST(ExportsTest, JsonHoldsVersionsComparisonAndEveryMeasurement) {
  // The parser throws on malformed output, so labels with unescaped quotes would already fail the
  // test here.
  const nlohmann::json document = nlohmann::json::parse(Written(WriteReportJson, TwoLabels()));
  EXPECT_EQ(document["schema_version"], kJsonSchemaVersion);
  EXPECT_EQ(document["tool"]["version"], KALVOR_VERSION);
  EXPECT_EQ(document["time_zone"], "unknown");
  ASSERT_EQ(document["runs"].size(), 3u);
  const nlohmann::json& run = document["runs"][0];
  EXPECT_EQ(run["start"], "2011-06-09T14:30:35.120");
  EXPECT_EQ(run["state"], "complete");
  EXPECT_EQ(run["open_measurements"], nlohmann::json({2.313}));
  EXPECT_EQ(run["rotate_edges_measurements"], nlohmann::json({1.422, 1.391}));
  // Of the two edge rotations, 1.422 and 1.391, the first is set apart as the warm-up and the
  // run's own figure is the remaining 1.391.
  EXPECT_EQ(run["rotate_edges_warmup"], 1.422);
  EXPECT_EQ(run["rotate_edges"], 1.391);
  EXPECT_EQ(run["display_mode_switch_measurements"], nlohmann::json({0.25}));
  EXPECT_EQ(run["regenerations_measurements"], nlohmann::json::array());
  // A series without measurements has an empty list and a null figure, never a zero that could
  // pass for a time.
  EXPECT_EQ(run["regenerations"], nullptr);
  ASSERT_EQ(document["comparisons"].size(), 1u);
  const nlohmann::json& comparison = document["comparisons"][0];
  EXPECT_EQ(comparison["label"], "slow, \"old\"");
  EXPECT_EQ(comparison["baseline"], "fast & <new>");
  EXPECT_TRUE(comparison["series"]["open"]["p"].is_null());
  // The reason is given at both levels: the series names the single run, while the composite below
  // says that no series was left to combine.
  EXPECT_EQ(comparison["series"]["open"]["reason"], "one run: no comparison");
  // Untested: no difference and no sameness shown, in JSON as in CSV.
  EXPECT_EQ(comparison["composite"]["significant"], false);
  EXPECT_EQ(comparison["composite"]["equivalent"], false);
  EXPECT_EQ(comparison["composite"]["margin"], 5);
  EXPECT_EQ(comparison["composite"]["reason"],
            "no series that both labels have with two runs or more");
  EXPECT_EQ(comparison["composite"]["runs"], 1);
  EXPECT_EQ(comparison["composite"]["baseline_runs"], 2);
}

using CsvWriter = void (*)(std::ostream&, const std::vector<LabelledLog>&, const Analysis&,
                           const CsvStyle&);
std::string WrittenCsv(CsvWriter write, const std::vector<LabelledLog>& logs) {
  std::ostringstream out;
  write(out, logs, Analyse(logs, 0), CsvStyle{});
  return out.str();
}

// The CSV header of a data file, as keys.
std::vector<std::string> Header(const std::string& csv) {
  // Splits at bare commas with no regard to quoting, which holds as long as no column key needs
  // quotes.
  std::vector<std::string> keys;
  std::istringstream line(csv.substr(0, csv.find('\n')));
  for (std::string key; std::getline(line, key, ',');) keys.push_back(key);
  return keys;
}

TEST(ExportsTest, JsonNamesEveryFigureAsTheCsvHeaderDoes) {
  const std::vector<LabelledLog> logs = TwoLabels();
  // Kept const on purpose of the checks: operator[] on a non-const json object adds a missing key
  // as null, and a later look for that key would then succeed.
  const nlohmann::json document = nlohmann::json::parse(Written(WriteReportJson, logs));
  const nlohmann::json& comparison = document["comparisons"][0];
  // The columns that say which row it is are the JSON's nesting instead.
  const std::vector<std::string> nesting = {"label", "baseline", "series"};
  // Checks one way only: each CSV column must be a key of the JSON row, while the JSON may hold
  // more, such as the lists of measurements. With nested set, the columns that name the row are
  // passed over.
  const auto expectKeys = [&](const std::string& csv, const nlohmann::json& row, bool nested) {
    for (const std::string& key : Header(csv)) {
      if (nested && std::find(nesting.begin(), nesting.end(), key) != nesting.end()) continue;
      EXPECT_TRUE(row.contains(key)) << key << " in " << row.dump();
    }
  };
  expectKeys(WrittenCsv(WriteRunsCsv, logs), document["runs"][0], false);
  expectKeys(WrittenCsv(WriteSeriesCsv, logs), document["labels"][0]["series"]["open"], true);
  expectKeys(WrittenCsv(WriteComparisonCsv, logs), comparison["composite"], true);
  expectKeys(WrittenCsv(WriteComparisonCsv, logs), comparison["series"]["zoom"], true);
  // And the same figure under the same key: the second run of "fast".
  const std::string runs = WrittenCsv(WriteRunsCsv, logs);
  const std::vector<std::string> keys = Header(runs);
  std::istringstream rows(runs);
  std::string row;
  // Three reads: the header, the first run and then the second run, which stays in row and matches
  // runs[1] of the JSON.
  std::getline(rows, row);
  std::getline(rows, row);
  std::getline(rows, row);
  std::istringstream fields(row);
  // Walks keys and fields in step. The split at bare commas works because this row's label, "fast
  // & <new>", has no comma; a row of the other label would shift every field after it.
  for (const std::string& key : keys) {
    // Declared inside the loop so that it starts empty: at the end of the row getline can fail and
    // leave the string as it was.
    std::string field;
    std::getline(fields, field, ',');
    const nlohmann::json& value = document["runs"][1][key];
    if (value.is_number()) {
      // The field is parsed before comparing, so the numbers are compared by value and not by
      // spelling. Null must be an empty field; strings and booleans are not compared.
      EXPECT_EQ(value, nlohmann::json::parse(field)) << key;
    } else if (value.is_null()) {
      EXPECT_EQ(field, "") << key;
    }
  }
}

TEST(TextReportTest, FitsInEightyColumnsWithLongLabels) {
  std::vector<LabelledLog> logs = TwoLabels();
  // The 150 letters without a space cannot be wrapped at a word and must be cut to fit, while the
  // words after them can be wrapped.
  logs[0].label = std::string(150, 'L') + " with words that go on and on past any terminal's edge";
  logs[1].path = std::string(120, 'p') + ".log";
  const std::string text = Written(DetailedText, logs);
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(TextWidth(line), 80u) << line;
    ++count;
  }
  // Without this an empty report would pass the width check.
  EXPECT_GT(count, 20);
  EXPECT_NE(text.find("display-mode switch"), std::string::npos);
  // No example run has regenerations measured, yet the series is still listed.
  EXPECT_NE(text.find("regenerations"), std::string::npos);
}

TEST(TextReportTest, WrapKeepsFiguresWithTheirSigns) {
  const std::string line =
      "no significant difference between 2048x1536 and 1024x768 at open (ratio 1.40, 95 % CI "
      "1.07-1.74, p = 0.1)";
  // Tries every width from 20 to 100, so the line break is pushed to each possible place. A break
  // inside "p = 0.1)" or "95 % CI" would put a line end in place of a space and the search would
  // fail.
  for (size_t width = 20; width <= 100; ++width) {
    const std::string wrapped = Wrap(line, width, 4);
    EXPECT_NE(wrapped.find("p = 0.1)"), std::string::npos) << width << "\n" << wrapped;
    EXPECT_NE(wrapped.find("95 % CI"), std::string::npos) << width << "\n" << wrapped;
    std::istringstream lines(wrapped);
    for (std::string part; std::getline(lines, part);) EXPECT_LE(TextWidth(part), width) << part;
  }
}

TEST(PageReportsTest, MarkdownHasWholeTablesAndEscapedLabels) {
  std::vector<LabelledLog> logs = TwoLabels();
  logs[0].label = "a|b";
  const std::string markdown = Written(WriteMarkdownReport, logs);
  // The interval's header names the levels its rows hold.
  EXPECT_NE(
      markdown.find("\n| series | runs | scale | ratio | CI: 95 % overall, 95 % per series | p "
                    "| difference ms | same ±5 % | ±% at the CI | for 5% | for 10% | for same |\n"),
      std::string::npos)
      << markdown;
  EXPECT_NE(markdown.find("## slow, \"old\" against a\\|b"), std::string::npos) << markdown;
  // Every table row has as many cells as its header.
  std::istringstream lines(markdown);
  std::string line;
  size_t cells = 0;
  while (std::getline(lines, line)) {
    // A line that is not a table row ends the table, so the next table sets its own cell count.
    if (line.empty() || line[0] != '|') {
      cells = 0;
      continue;
    }
    size_t bars = 0;
    // A bar after a backslash is part of a label, not a cell border. With the label a|b, counting
    // it would make rows differ from their header.
    for (size_t i = 0; i < line.size(); ++i)
      bars += line[i] == '|' && (i == 0 || line[i - 1] != '\\');
    // The first row of a table sets the count. It starts with a bar and so is at least 1, which
    // leaves 0 free to mean that no table is open.
    if (cells == 0) cells = bars;
    EXPECT_EQ(bars, cells) << line;
  }
}

}  // namespace
