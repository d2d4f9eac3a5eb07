#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "report/exports.h"
#include "report/log_parser.h"
#include "report/text_report.h"
#include "sample_logs.h"

namespace {

std::vector<LabelledLog> TwoLabels() {
  std::vector<std::string> lines = ExampleRunLines();
  const std::vector<std::string> again = ExampleRunLines("10/6/2011");
  lines.insert(lines.end(), again.begin(), again.end());
  return {{"fast & <new>", "a.log", ParseLog(LogBytes(lines))},
          {"slow, \"old\"", "b.log", ParseLog(LogBytes(ExampleRunLines()))}};
}

TEST(ExportsTest, CsvHasOneRowPerMeasurementAndPerRun) {
  const std::vector<LabelledLog> logs = TwoLabels();
  const std::string measurements = MeasurementsCsv(logs);
  // A header, then open, zoom and four measurements for each of three runs.
  EXPECT_EQ(std::count(measurements.begin(), measurements.end(), '\n'), 1 + 6 * 3);
  EXPECT_NE(measurements.find("\"slow, \"\"old\"\"\",b.log,1,2011-06-09 14:30:35.120,1,"
                              "rotate_edges,2,1.3910\n"),
            std::string::npos)
      << measurements;
  const std::string runs = RunsCsv(logs);
  EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 1 + 3);
  EXPECT_NE(runs.find("fast & <new>,a.log,2,2011-06-10 14:30:35.120,1,2.3130,0.0310,2,1.4220,"
                      "1.4065,1.4065,1.3910,1.4220,0.0219,1,0.2500"),
            std::string::npos)
      << runs;
}

TEST(ExportsTest, JsonHoldsRunsAndMeasurements) {
  const nlohmann::json document = nlohmann::json::parse(ReportJson(TwoLabels()));
  ASSERT_EQ(document["runs"].size(), 3u);
  EXPECT_EQ(document["measurements"].size(), 18u);
  const nlohmann::json& run = document["runs"][0];
  EXPECT_EQ(run["start"], "2011-06-09 14:30:35.120");
  EXPECT_EQ(run["complete"], true);
  EXPECT_EQ(run["open"], 2.313);
  EXPECT_EQ(run["series"]["rotate_edges"]["measurements"], nlohmann::json({1.422, 1.391}));
  EXPECT_EQ(run["series"]["render"]["sd"], nullptr);
}

TEST(TextReportTest, ShowsEachRunAndTheRatiosToTheFirstLabel) {
  const std::string text = TextReport(TwoLabels());
  EXPECT_NE(text.find("fast & <new>  2011-06-09 14:30:35.120  complete  2.3130  0.0310"),
            std::string::npos)
      << text;
  const size_t ratios = text.find("/ fast & <new>    ratio");
  ASSERT_NE(ratios, std::string::npos) << text;
  EXPECT_EQ(text.rfind("slow, \"old\"", ratios), text.rfind('\n', ratios) + 1) << text;
  // The same figures on both sides, but for the pooled deviation of the
  // rotations: 2 runs on the left, 1 on the right.
  EXPECT_NE(text.find("ratio   1.000   1.000         1.000   1.000     1.000   1.000   1.000   "
                      "1.225"),
            std::string::npos)
      << text;
}

}  // namespace
