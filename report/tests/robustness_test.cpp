// Any bytes at all: truncated and mutated logs never crash the reader or
// the outputs built from what it read.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>

#include "report/input/log_parser.h"
#include "report/views/exports.h"
#include "report/views/page_reports.h"
#include "report/views/svg_plot.h"
#include "report/views/text_report.h"
#include "sample_logs.h"
#include "text/utf8.h"

using namespace kalvor;

namespace {

// Reads the bytes as the only log and builds the text report, the chart, the JSON and three CSV
// exports from them. An ASSERT that fails here ends only this function, not the test that called
// it, so a caller that loops has to look at HasFatalFailure() after each call.
void ReadAndReport(const std::string& bytes) {
  const std::vector<LabelledLog> logs = {{"x", "x.log", ParseLog(bytes)}};
  const Analysis analysis = Analyse(logs, 0);
  std::ostringstream text, json, csv;
  WriteTextReport(text, logs, analysis, true);
  ASSERT_FALSE(text.str().empty());
  tinyxml2::XMLDocument svg;
  // The chart goes through a real XML parser, so a stray byte of a damaged log that reached the
  // markup unescaped would fail here.
  ASSERT_EQ(svg.Parse(SvgPlot(logs, Analyse(logs, 0)).c_str()), tinyxml2::XML_SUCCESS);
  WriteReportJson(json, logs, analysis);
  ASSERT_TRUE(nlohmann::json::accept(json.str()));
  // The three CSV exports share one stream whose contents are not looked at: they only have to be
  // written without a crash or an exception.
  WriteMeasurementsCsv(csv, logs, analysis);
  WriteRunsCsv(csv, logs, analysis);
  WriteSeriesCsv(csv, logs, analysis);
}

TEST(RobustnessTest, TruncatedLogs) {
  std::vector<std::string> lines = ExampleRunLines();
  const std::vector<std::string> again = ExampleRunLines("10/6/2011");
  lines.insert(lines.end(), again.begin(), again.end());
  const std::string bytes = LogBytes(lines);
  // Starts from an empty log and cuts at every third length, so a cut can fall in the middle of a
  // line, a number or a line ending. The whole log is among the cuts only if its size is a
  // multiple of 3.
  for (size_t size = 0; size <= bytes.size(); size += 3) {
    const std::string cut = bytes.substr(0, size);
    ReadAndReport(cut);
    if (HasFatalFailure()) return;
    // The uncut log is two example runs, so a beginning of it must not be read as more than two.
    EXPECT_LE(ParseLog(cut).runs.size(), 2u);
  }
}

TEST(RobustnessTest, MutatedLogs) {
  const std::string bytes = LogBytes(ExampleRunLines());
  // The fixed seed gives the same rounds each time the same build runs, so a failing mutation
  // comes back on the next run.
  std::mt19937 random(20261222);
  const std::string specials = "\r\n\0-=.:/0123456789 ";
  for (int round = 0; round < 3000; ++round) {
    std::string mutated = bytes;
    const int edits = 1 + static_cast<int>(random() % 8);
    // The edits add up: each one works on the string the edits before it left, which may by then
    // be longer or shorter than the log.
    for (int e = 0; e < edits; ++e) {
      // The position may be one past the last byte. An insertion there appends, while the cases
      // that change or drop a byte have to check for it first. The + 1 also keeps the modulo from
      // dividing by zero if the string has become empty.
      const size_t at = random() % (mutated.size() + 1);
      switch (random() % 4) {
        case 0:  // a byte changed, often to one that means something here
          if (at < mutated.size()) {
            mutated[at] =
                random() % 2 ? static_cast<char>(random()) : specials[random() % specials.size()];
          }
          break;
        case 1:  // a byte dropped
          if (at < mutated.size()) mutated.erase(at, 1);
          break;
        case 2:  // a piece of the log repeated
          // The piece comes from the unchanged log, not from the mutated one. It is 0 to 199 bytes
          // long, and substr shortens it where the log ends sooner.
          mutated.insert(at, bytes.substr(random() % bytes.size(), random() % 200));
          break;
        default:  // a huge number where a figure stood
          // Up to 399 nines. From 309 digits on, such a number is above the largest double, about
          // 1.8e308, so the reader also meets figures that overflow.
          mutated.insert(at, std::string(random() % 400, '9'));
      }
    }
    ReadAndReport(mutated);
    if (HasFatalFailure()) return;
  }
}

// A run whose open time and first rotation are the figure as written.
std::string RunWithFigure(const std::string& figure) {
  std::vector<std::string> lines = ExampleRunLines();
  for (std::string& line : lines) {
    // rfind with position 0 can match only at the start of the line, which makes it a test for a
    // prefix. The whole line is replaced, so nothing of the old figure stays behind the new one.
    if (line.rfind("Открытие сборки:", 0) == 0) line = "Открытие сборки:    " + figure;
    if (line.rfind("1. Вращение сборки:", 0) == 0) line = "1. Вращение сборки:    " + figure;
  }
  return LogBytes(lines);
}

// Every coordinate and size of the chart is a finite number within it, and
// every tooltip is short.
void ExpectDrawable(const tinyxml2::XMLElement* element, const std::string& where) {
  // GetText gives null for a title without text, which must not be made into a string. The limit
  // of 100 counts bytes, so a Cyrillic letter in UTF-8 counts as two.
  if (std::string(element->Name()) == "title" && element->GetText() != nullptr) {
    EXPECT_LE(std::string(element->GetText()).size(), 100u) << where << ": " << element->GetText();
  }
  for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
    const std::string name = a->Name();
    if (name != "x" && name != "y" && name != "x1" && name != "y1" && name != "x2" &&
        name != "y2" && name != "cx" && name != "cy" && name != "height") {
      continue;
    }
    char* end = nullptr;
    const double value = std::strtod(a->Value(), &end);
    // strtod also takes "nan" and "inf" as numbers, hence the test for a finite value. The end
    // pointer shows what follows the number: "50" and "50%" pass, "12px" does not.
    EXPECT_TRUE((*end == '\0' || std::string(end) == "%") && std::isfinite(value) &&
                std::abs(value) < 1e5)
        << where << ": " << name << "=\"" << a->Value() << "\"";
  }
  // Goes down through the whole tree, so shapes nested in groups are checked like those at the
  // top.
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    ExpectDrawable(child, where);
  }
}

// Figures at the edges of the double range, beside ordinary ones: the chart
// draws them on finite axes whose texts hold no "nan" or "inf".
TEST(RobustnessTest, ExtremeFiguresGiveADrawableChart) {
  // The largest double, the smallest one above zero and the smallest normal one are among these.
  // Sums of the large ones overflow: 1e308 + 1e308 is already infinite. They are kept as text so
  // that the parser meets them as a log would write them.
  const char* figures[] = {
      "1.7976931348623157e308",  "1e308",  "1e200", "123456789012.5", "4.9e-324",
      "2.2250738585072014e-308", "0.0000", "1e-300"};
  for (const char* figure : figures) {
    // An empty string leaves the extreme runs on their own, so log x has two runs and y one. With
    // the ordinary run beside them, x has three and y two.
    for (const std::string& beside : {std::string(), LogBytes(ExampleRunLines("10/6/2011"))}) {
      const std::string bytes = RunWithFigure(figure) + beside + RunWithFigure(figure);
      const std::vector<LabelledLog> logs = {
          {"x", "x.log", ParseLog(bytes)},
          {"y", "y.log", ParseLog(beside + RunWithFigure(figure))}};
      const std::string svg = SvgPlot(logs, Analyse(logs, 0));
      const std::string where =
          std::string(figure) + (beside.empty() ? " alone" : " beside others");
      tinyxml2::XMLDocument document;
      ASSERT_EQ(document.Parse(svg.c_str()), tinyxml2::XML_SUCCESS) << where;
      ExpectDrawable(document.RootElement(), where);
      std::istringstream words(svg);
      // Splitting at '>' keeps a failure message to one tag and the text before it. The search is
      // for plain substrings, so even a harmless word with "inf" in it would fail in the chart.
      for (std::string word; std::getline(words, word, '>');) {
        for (const char* bad : {"nan", "inf", "NaN", "Inf"}) {
          EXPECT_EQ(word.find(bad), std::string::npos) << where << ": " << word;
        }
      }
    }
  }
}

// The same figures in every other output: no figure of a run, a label or a
// comparison comes out as "nan" or "inf", and the text stays within 80
// columns.
TEST(RobustnessTest, ExtremeFiguresLeaveEveryOutputFinite) {
  // The figure must stand between characters that are no letters, or at an end of the line. So
  // "-inf" and "NaN," match, while a word such as "information" in a report does not.
  const std::regex notANumber("(^|[^A-Za-z])-?(nan|inf)([^A-Za-z]|$)", std::regex::icase);
  for (const char* figure : {"1.7976931348623157e308", "1e308", "4.9e-324", "1e-300"}) {
    const std::string ordinary = LogBytes(ExampleRunLines("10/6/2011"));
    // In x the ordinary run lies between two extreme ones, in y the extreme run between two
    // ordinary ones, so both logs mix the two kinds in different proportions.
    const std::vector<LabelledLog> logs = {
        {"x", "x.log", ParseLog(RunWithFigure(figure) + ordinary + RunWithFigure(figure))},
        {"y", "y.log", ParseLog(ordinary + RunWithFigure(figure) + ordinary)}};
    const Analysis analysis = Analyse(logs, 0);
    std::ostringstream text, json, measurements, runs, comparison, markdown, html;
    WriteTextReport(text, logs, analysis, true);
    WriteReportJson(json, logs, analysis);
    WriteMeasurementsCsv(measurements, logs, analysis);
    WriteRunsCsv(runs, logs, analysis);
    WriteComparisonCsv(comparison, logs, analysis);
    WriteMarkdownReport(markdown, logs, analysis);
    WriteHtmlReport(html, logs, analysis);
    const std::pair<const char*, std::string> outputs[] = {{"text", text.str()},
                                                           {"json", json.str()},
                                                           {"measurements", measurements.str()},
                                                           {"runs", runs.str()},
                                                           {"comparison", comparison.str()},
                                                           {"markdown", markdown.str()},
                                                           {"html", html.str()}};
    for (const auto& [name, output] : outputs) {
      std::istringstream lines(output);
      for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(std::regex_search(line, notANumber)) << figure << ", " << name << ": " << line;
      }
    }
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
      // The width is taken with Utf8Length because line.size() would count each Cyrillic letter as
      // two.
      EXPECT_LE(Utf8Length(line), 80u) << figure << ": " << line;
    }
  }
}

}  // namespace
