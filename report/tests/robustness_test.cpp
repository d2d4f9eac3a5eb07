// Any bytes at all: truncated and mutated logs never crash the reader or
// the outputs built from what it read.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "report/exports.h"
#include "report/log_parser.h"
#include "report/svg_plot.h"
#include "report/text_report.h"
#include "sample_logs.h"

using namespace kalvor;

namespace {

void ReadAndReport(const std::string& bytes) {
  const std::vector<LabelledLog> logs = {{"x", "x.log", ParseLog(bytes)}};
  const Analysis analysis = Analyse(logs, 0);
  std::ostringstream text, json, csv;
  WriteTextReport(text, logs, analysis);
  ASSERT_FALSE(text.str().empty());
  tinyxml2::XMLDocument svg;
  ASSERT_EQ(svg.Parse(SvgPlot(logs).c_str()), tinyxml2::XML_SUCCESS);
  WriteReportJson(json, logs, analysis);
  ASSERT_TRUE(nlohmann::json::accept(json.str()));
  WriteMeasurementsCsv(csv, logs, analysis);
  WriteRunsCsv(csv, logs);
}

TEST(RobustnessTest, TruncatedLogs) {
  std::vector<std::string> lines = ExampleRunLines();
  const std::vector<std::string> again = ExampleRunLines("10/6/2011");
  lines.insert(lines.end(), again.begin(), again.end());
  const std::string bytes = LogBytes(lines);
  for (size_t size = 0; size <= bytes.size(); size += 3) {
    const std::string cut = bytes.substr(0, size);
    ReadAndReport(cut);
    if (HasFatalFailure()) return;
    EXPECT_LE(ParseLog(cut).runs.size(), 2u);
  }
}

TEST(RobustnessTest, MutatedLogs) {
  const std::string bytes = LogBytes(ExampleRunLines());
  std::mt19937 random(20261222);
  const std::string specials = "\r\n\0-=.:/0123456789 ";
  for (int round = 0; round < 3000; ++round) {
    std::string mutated = bytes;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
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
          mutated.insert(at, bytes.substr(random() % bytes.size(), random() % 200));
          break;
        default:  // a huge number where a figure stood
          mutated.insert(at, std::string(random() % 400, '9'));
      }
    }
    ReadAndReport(mutated);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
