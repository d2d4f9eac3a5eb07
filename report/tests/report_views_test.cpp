// The report's tables and verdicts as each output renders them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "report/input/log_parser.h"
#include "report/views/cells.h"
#include "report/views/csv_table.h"
#include "report/views/display_text.h"
#include "report/views/excel_style.h"
#include "report/views/exports.h"
#include "report/views/page_reports.h"
#include "report/views/spreadsheet.h"
#include "report/views/text_report.h"
#include "report/views/text_table.h"
#include "report/views/text_wrap.h"
#include "report/words/language.h"
#include "report/words/verdict.h"
#include "sample_logs.h"

using namespace kalvor;

namespace {

// Keeps empty lines inside the text, which some tests look for, but a final line end adds no empty
// line after it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Widths count characters, not bytes. The path at width 11 keeps 5 + 5 characters around the
// ellipsis, and the Cyrillic text at width 7 keeps 3 + 3, although each of its letters takes two
// bytes in UTF-8. At width 1 only the ellipsis is left.
TEST(TextTableTest, ShortensInTheMiddleKeepingBothEnds) {
  struct Case {
    const char* text;
    size_t width;
    const char* shown;
  } cases[] = {
      {"short", 10, "short"},
      {"exactly10!", 10, "exactly10!"},
      {"C:/very/long/path/Kalvor.log", 11, "C:/ve\u2026r.log"},
      {"Карта видеокарты А", 7, "Кар\u2026ы А"},
      {"abc", 1, "\u2026"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenMiddle(c.text, c.width), c.shown) << c.text;
}

TEST(TextTableTest, SplitsAWideTableRepeatingItsKeyColumns) {
  // The trailing true marks the key column, the one that each part of a split table repeats.
  std::vector<Column> columns = {{"k", "key", 6, true}};
  for (int c = 0; c < 10; ++c) columns.push_back({"c", "col" + std::to_string(c), 9});
  // A column for data files only: the text table must leave out both its header and its cell, or
  // the count of parts below would change.
  columns.push_back({"d", "data only", 30, false, kDataView});
  std::vector<Cell> row = {TextCell("row-one-is-long")};
  for (int c = 0; c < 10; ++c) row.push_back(TextCell(std::to_string(c * 1000)));
  row.push_back(TextCell("never shown"));
  std::ostringstream out;
  WriteTextTable(out, Fixed(columns, {row, row}), 40);
  const std::vector<std::string> lines = Lines(out.str());
  size_t headers = 0;
  // The key's header appears once in each part, so counting it counts the parts. A part takes 17 +
  // 2 * 10 = 37 of the 40 columns; a third data column would need 47.
  for (const std::string& line : lines) {
    EXPECT_LE(TextWidth(line), 40u) << line;
    EXPECT_EQ(line.find("never shown"), std::string::npos);
    if (line.find("key") != std::string::npos) ++headers;
  }
  // The key column widens to its longest cell, never cut: 2 + 15, then
  // 2 columns of 1 + 9 a part: five parts for ten columns.
  EXPECT_EQ(headers, 5u) << out.str();
  // The first row follows the header directly, with the figures set to the right of their columns.
  EXPECT_EQ(lines[1], "  row-one-is-long         0      1000");
  EXPECT_NE(out.str().find("col9"), std::string::npos);
}

TEST(CellsTest, AnIntervalThatExcludesOneNeverPrintsAsTouchingIt) {
  // Three decimals are the normal form. When rounding would turn a bound into 1, both bounds get
  // more digits until it no longer does: 0.99996 is 1.000 with three and 1.0000 with four, so five
  // are used. The first interval really contains one and stays at three, and a large bound such as
  // 3000 goes to exponent form.
  struct Case {
    double low, high;
    const char* text;
  } cases[] = {
      {0.95, 1.05, "0.950 - 1.050"},       {1.0004, 1.2, "1.0004 - 1.2000"},
      {0.8, 0.99996, "0.80000 - 0.99996"}, {1.0000004, 1.1, "1.0000004 - 1.1000000"},
      {1.2, 3000.0, "1.200 - 3.00e+03"},
  };
  for (const Case& c : cases) EXPECT_EQ(IntervalText(c.low, c.high), c.text);
}

TEST(CsvTableTest, WritesNumbersAsNumbersInTheStyleOfTheLocale) {
  // The figure cell has a value and a display text, 0.125 and "0.1250"; the CSV must write the
  // value. The name holds both separators and quotes, so it is quoted in each style.
  const Table table = Fixed({{"name", "name", 8, true}, {"seconds", "seconds", 8}, {"n", "n", 3}},
                            {{TextCell("a;b, \"c\""), FigureCell(0.125, "0.1250"), CountCell(3)},
                             {TextCell("x"), NoneCell(), CountCell(12)}});
  struct Case {
    CsvStyle style;
    const char* text;
  } cases[] = {
      {CsvStyle{}, "name,seconds,n\n\"a;b, \"\"c\"\"\",0.125,3\nx,,12\n"},
      {StyleForDecimal(','), "name;seconds;n\n\"a;b, \"\"c\"\"\";0,125;3\nx;;12\n"},
      {StyleForDecimal('.'), "name,seconds,n\n\"a;b, \"\"c\"\"\",0.125,3\nx,,12\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    WriteCsvHeader(out, table, c.style);
    WriteCsvRows(out, table, c.style);
    EXPECT_EQ(out.str(), c.text);
  }
  // Only the decimal point is replaced. A number without one, such as 1e-05, stays as it is,
  // exponent included.
  EXPECT_EQ(CsvNumber(1e-05, StyleForDecimal(',')), "1e-05");
  EXPECT_EQ(CsvNumber(2.5e-05, StyleForDecimal(',')), "2,5e-05");
}

#ifndef _WIN32
TEST(CsvTableTest, TheLocaleGivesTheDecimalSymbol) {
  // Only where the system has the locales: C always, the others if generated.
  EXPECT_EQ(StyleOfLocale("C").decimal, '.');
  // An unknown locale falls back to the comma-separated style and is no error.
  EXPECT_EQ(StyleOfLocale("no_such_locale.UTF-8").separator, ',');
  const CsvStyle russian = StyleOfLocale("ru_RU.UTF-8");
  // An ungenerated Russian locale shows up as a decimal point and skips the rest. The checks above
  // need no installed locale and have already run by then.
  if (russian.decimal == '.') GTEST_SKIP() << "no ru_RU.UTF-8 locale here";
  EXPECT_EQ(russian.decimal, ',');
  EXPECT_EQ(russian.separator, ';');
}
#endif

// A run of the example log with its open, zoom and shaded rotation times.
struct RunTimes {
  // Kept as text, since they go into the log lines exactly as written and the parser does the
  // reading.
  const char *open, *zoom, *shaded;
};

// Builds the logs of labels "a" and "b", each with one example run per entry, all runs of a label
// joined into a single log. The edge rotations and mode switch stay at the example's values, so
// those series are alike in both labels.
std::vector<LabelledLog> Labels(const std::vector<RunTimes>& a, const std::vector<RunTimes>& b) {
  std::vector<LabelledLog> logs;
  for (const auto& [label, runs] : {std::make_pair("a", a), std::make_pair("b", b)}) {
    std::vector<std::string> lines;
    for (const RunTimes& times : runs) {
      std::vector<std::string> run = ExampleRunLines();
      for (std::string& line : run) {
        // Compares the whole line, spaces included. If the example's figures change, these three
        // literals must change with them, or the runs silently keep the example's times.
        if (line == "Открытие сборки:    2.3130")
          line = std::string("Открытие сборки: ") + times.open;
        if (line == "Увеличение сборки:    0.0310") {
          line = std::string("Увеличение сборки: ") + times.zoom;
        }
        if (line == "1. Вращение сборки:    2.1560") {
          line = std::string("1. Вращение сборки: ") + times.shaded;
        }
      }
      lines.insert(lines.end(), run.begin(), run.end());
    }
    logs.push_back({label, std::string(label) + ".log", ParseLog(LogBytes(lines))});
  }
  return logs;
}

TEST(ReportViewsTest, EveryOutputCarriesTheSameVerdictsAndNoNonFiniteFigure) {
  // b is twice as slow at open, alike at zoom, and a's shaded rotation has
  // a time of zero.
  const std::vector<LabelledLog> logs = Labels({{"1.00", "0.030", "2.1"},
                                                {"1.10", "0.033", "2.2"},
                                                {"1.21", "0.029", "2.0"},
                                                {"1.05", "0.031", "2.3"},
                                                {"1.15", "0.032", "0.0000"}},
                                               {{"2.00", "0.031", "2.1"},
                                                {"2.20", "0.030", "2.2"},
                                                {"2.42", "0.032", "2.0"},
                                                {"2.10", "0.029", "2.3"},
                                                {"2.30", "0.033", "2.4"}});
  const Analysis analysis = Analyse(logs, 0);
  std::ostringstream text, markdown, html, csv, json;
  WriteTextReport(text, logs, analysis, true);
  WriteMarkdownReport(markdown, logs, analysis);
  WriteHtmlReport(html, logs, analysis);
  WriteComparisonCsv(csv, logs, analysis);
  WriteReportJson(json, logs, analysis);
  const nlohmann::json document = nlohmann::json::parse(json.str());
  // Written as a number and not as the constant, so raising the schema version takes a deliberate
  // change here as well.
  EXPECT_EQ(document["schema_version"], 5);
  const nlohmann::json& comparison = document["comparisons"][0];
  const LabelComparison& model = analysis.comparisons[0];
  // One verdict seen three ways: the model's estimate, the sentence built from it and the JSON
  // object. The pointer refers into analysis, which has to outlive the list.
  struct Figure {
    const Estimate* estimate;
    std::string verdict;
    nlohmann::json field;
  };
  std::vector<Figure> figures = {
      {&model.composite, OverallVerdict(logs, analysis, model), comparison["composite"]}};
  for (Series series : kAllSeries) {
    // The enum's value is the index into the model's series, while the JSON is keyed by the
    // series' name.
    figures.push_back({&model.series[static_cast<int>(series)],
                       SeriesVerdict(logs, analysis, model, series),
                       comparison["series"][SeriesKey(series)]});
  }
  // The text without its line breaks and indents.
  std::string unwrapped;
  // The text report may break a verdict over several lines. Joining them with single spaces,
  // indents removed, lets the whole sentence be searched for.
  for (const std::string& line : Lines(text.str())) {
    // An empty line has no first non-blank, and substr would throw on npos; the minimum turns that
    // into an empty piece.
    unwrapped += " " + line.substr(std::min(line.find_first_not_of(' '), line.size()));
  }
  for (const auto& [estimate, verdict, field] : figures) {
    EXPECT_EQ(field["verdict"], verdict);
    // The estimate's flags count only together with tested: an untested estimate must read as
    // false in the JSON, for difference and sameness alike.
    EXPECT_EQ(field["significant"], estimate->tested && estimate->significant);
    EXPECT_EQ(field["equivalent"], estimate->tested && estimate->equivalent);
    // A ratio is a number exactly when there was a test, so an untested one cannot be mistaken for
    // a result.
    EXPECT_EQ(field["ratio"].is_number(), estimate->tested);
    EXPECT_NE(unwrapped.find(verdict), std::string::npos) << verdict;
    EXPECT_NE(markdown.str().find(verdict), std::string::npos) << verdict;
    // Found unaltered even inside a quoted CSV field, because quoting changes nothing but double
    // quotes and these verdicts have none.
    EXPECT_NE(csv.str().find(verdict), std::string::npos) << verdict;
    // Bold exactly when a difference is found.
    const std::string item = std::string(estimate->significant ? "<li class=\"verdict difference\">"
                                                               : "<li class=\"verdict\">") +
                             XmlText(verdict);
    EXPECT_NE(html.str().find(item), std::string::npos) << item;
  }
  EXPECT_TRUE(model.series[static_cast<int>(Series::kOpen)].significant);
  // Both labels have the same five zoom times in a different order, so the series is tested and no
  // difference is found.
  EXPECT_TRUE(model.series[static_cast<int>(Series::kZoom)].tested);
  EXPECT_FALSE(model.series[static_cast<int>(Series::kZoom)].significant);
  // The zero puts the shaded rotation on the linear scale, with its reason.
  const Estimate& shaded = model.series[static_cast<int>(Series::kRotateShaded)];
  EXPECT_TRUE(shaded.tested);
  EXPECT_EQ(shaded.scale, stats::Scale::kLinear);
  EXPECT_EQ(comparison["series"]["rotate_shaded"]["scale"], "linear");
  EXPECT_TRUE(comparison["series"]["rotate_shaded"]["difference_ms"].is_number());
  EXPECT_NE(
      SeriesVerdict(logs, analysis, model, Series::kRotateShaded).find("compared as differences"),
      std::string::npos);
  for (const std::string& output :
       {text.str(), markdown.str(), html.str(), csv.str(), json.str()}) {
    // Searches for bare letters anywhere in the output, so an ordinary word such as "information"
    // in any of the five would fail this check too.
    for (const char* bad : {"nan", "inf", "NaN", "Infinity"}) {
      EXPECT_EQ(output.find(bad), std::string::npos) << bad;
    }
  }
}

// b's runs take twice as long to open as a's, three runs each.
std::vector<LabelledLog> OpenTwiceAsLong() {
  // Each open time of b is exactly double its counterpart, 1.00 to 2.00, 1.10 to 2.20 and 1.21 to
  // 2.42. Zoom is constant and the shaded rotations are equal, so open is the only series that
  // differs.
  return Labels({{"1.00", "0.031", "2.1"}, {"1.10", "0.031", "2.2"}, {"1.21", "0.031", "2.0"}},
                {{"2.00", "0.031", "2.1"}, {"2.20", "0.031", "2.2"}, {"2.42", "0.031", "2.0"}});
}

TEST(TextReportTest, FourLabelsSummaryFitsTheLastTwentyLinesWithCardAndModel) {
  std::vector<LabelledLog> logs = OpenTwiceAsLong();
  // The third label repeats b's runs and the fourth repeats a's; only their names are changed
  // below.
  logs.push_back(logs[1]);
  logs.push_back(logs[0]);
  logs[2].label = "a third label whose name runs on past thirty characters";
  logs[3].label = "d";
  // Covers the forms a model path can take, with backslashes, with slashes and with no folder at
  // all, and a renderer too long for the line.
  const struct {
    const char *card, *model, *machine;
  } measured[] = {
      {"Quadro P2000/PCIe/SSE2", "C:\\Сборки\\Редуктор в сборе 2011.prt", "Intel(R) Core(TM) i7"},
      {"AMD Radeon Pro WX 5100 (OpenGL 4.6)", "/home/u/gearbox.stp", "AMD EPYC"},
      {"NVIDIA GeForce RTX 3080 Laptop GPU/PCIe/SSE2 with a very long renderer string",
       "D:\\models\\a model with a long file name.prt", "Intel(R) Xeon(R) W-2245"},
      {"", "m.prt", ""}};  // no renderer: the adapter
  for (std::size_t l = 0; l < logs.size(); ++l) {
    RunContext record;
    record.renderer = measured[l].card;
    record.adapters = {"Adapter " + std::to_string(l)};
    record.model = measured[l].model;
    record.processor = measured[l].machine;
    // A context for each run, all sharing one record, so every label was measured on a single
    // machine and model.
    logs[l].contexts.assign(logs[l].log.runs.size(), std::make_shared<const RunContext>(record));
  }
  std::ostringstream out;
  // The last argument is left out here, unlike in the test of all outputs, which asks for every
  // table.
  WriteTextReport(out, logs, Analyse(logs, 0));
  const std::vector<std::string> lines = Lines(out.str());
  const auto summary = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("Summary: each label against the baseline, a", 0) == 0;
  });
  // Must stop the test when it fails, as the distance taken below means nothing without a summary
  // line.
  ASSERT_NE(summary, lines.end()) << out.str();
  // Counts from the summary's heading to the end of the report, heading included.
  EXPECT_LE(lines.end() - summary, 20) << out.str();
  for (const std::string& line : lines) EXPECT_LE(TextWidth(line), 80u) << line;
  // The last lines: each label's card (its start at least) and model file name whole.
  const char* const models[] = {"Редуктор в сборе 2011.prt", "gearbox.stp",
                                "a model with a long file name.prt", "m.prt"};
  const char* const cards[] = {"Quadro P2000/PCIe/SSE2", "AMD Radeon Pro WX 5100", "NVIDIA GeF",
                               "Adapter 3"};
  for (std::size_t l = 0; l < logs.size(); ++l) {
    // The last four lines follow the order of the labels, so label l is at size - 4 + l.
    const std::string& line = lines[lines.size() - logs.size() + l];
    EXPECT_NE(line.find(models[l]), std::string::npos) << line;
    // The third card is matched by its first letters only, since its full name does not fit. The
    // fourth has an empty renderer, so its adapter's name must appear instead.
    EXPECT_NE(line.find(cards[l]), std::string::npos) << line;
  }
  EXPECT_NE(lines[lines.size() - 4].find(", Intel(R) Core(TM) i7"), std::string::npos);
}

TEST(ReportViewsTest, SpreadsheetCsvHasReadableHeadersRoundedFiguresAndWhatWasMeasured) {
  std::vector<LabelledLog> logs = OpenTwiceAsLong();
  // b's runs were recorded; a's were not.
  RunContext record;
  record.processor = "Intel(R) Core(TM) i7-8700";
  record.adapters = {"Quadro P2000"};
  record.renderer = "Quadro P2000/PCIe/SSE2";
  record.glVersion = "4.6.0";
  record.model = "C:\\models\\gearbox; big.prt";
  record.kalvor = "1.0.0";
  logs[1].contexts.assign(logs[1].log.runs.size(), std::make_shared<const RunContext>(record));
  const Analysis analysis = Analyse(logs, 0);
  // The separator and decimal symbol are passed in and stay the same for both languages; only the
  // words change.
  for (const Language language : {Language::kEnglish, Language::kRussian}) {
    SetLanguage(language);
    std::ostringstream out;
    WriteSpreadsheetCsv(out, logs, analysis, StyleForDecimal(','));
    // Put back before any check: a failing ASSERT leaves the test at once and would otherwise
    // leave Russian set for the tests that follow.
    SetLanguage(Language::kEnglish);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_GT(lines.size(), 10u);
    // The three leading bytes are the UTF-8 byte order mark, by which spreadsheet programs
    // recognise the encoding. It comes before the first header and only there.
    const char* header = language == Language::kEnglish
                             ? "\xEF\xBB\xBFlabel;baseline;series;runs;baseline runs;difference, %;"
                             : "\xEF\xBB\xBFметка;базовая метка;серия;прогонов;";
    EXPECT_EQ(lines[0].rfind(header, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(language == Language::kEnglish
                                ? ";processor;adapter;OpenGL renderer;OpenGL version;model;"
                                  "Kalvor version"
                                : ";процессор;видеоадаптер;рендерер OpenGL;"),
              std::string::npos)
        << lines[0];
    // Percents with one decimal and a decimal comma: b's open takes twice
    // as long, +100.0 %; then its card, renderer and model (quoted for its
    // separator) at the end.
    EXPECT_NE(lines[1].find(";3;3;14,9;10,7;19,2;95,0;0,0005;"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(";3;3;100,0;"), std::string::npos) << lines[2];
    // The semicolon in the model's path equals the separator, so that field alone is quoted among
    // these.
    EXPECT_NE(lines[1].find(";Intel(R) Core(TM) i7-8700;Quadro P2000;Quadro P2000/PCIe/SSE2;"
                            "4.6.0;\"C:\\models\\gearbox; big.prt\";1.0.0"),
              std::string::npos)
        << lines[1];
    // Then an empty line and the runs: seconds with 4 decimals, a's without a record.
    const auto empty = std::find(lines.begin(), lines.end(), "");
    ASSERT_NE(empty, lines.end());
    EXPECT_NE((empty + 2)->find(";1,0000;0,0310;"), std::string::npos) << *(empty + 2);
    // The run of a has no record, and its context columns stay as empty fields so that the row
    // keeps its width.
    EXPECT_NE((empty + 2)->rfind(";;;;;"), std::string::npos) << *(empty + 2);
    // The last line is b's third run, with 2.42 written to four decimals.
    EXPECT_NE(lines.back().find(";2,4200;0,0310;"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("Quadro P2000/PCIe/SSE2"), std::string::npos) << lines.back();
    // The verdict's own figures with the same decimal symbol.
    if (language == Language::kRussian) {
      // The verdict is a sentence inside a data cell, yet its figure follows the decimal comma of
      // the language, matching the 14,9 in its own column.
      EXPECT_NE(lines[1].find("\"В целом: b на 14,9 % медленнее, чем a"), std::string::npos)
          << lines[1];
    }
  }
}

}  // namespace
