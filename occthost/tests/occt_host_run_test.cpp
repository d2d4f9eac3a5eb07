// Whole runs of the plug-in in the real host, under a private X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host_header.h"
#include "occthost/sample_assembly.h"
#include "private_xvfb.h"
#include "support/cp1251_text.h"
#include "support/host_process.h"
#include "support/log_check.h"
#include "support/temp_dir.h"

using namespace kalvor;

namespace {

// Puts the fixed 320x240 window size ahead of the caller's arguments and runs the host on the
// test's own folder, where the tests put Kalvor.ini and look for Kalvor.log.
HostRun RunOcctHost(const CTempDir& dir, std::vector<std::string> args,
                    std::vector<std::string> environment = {}) {
  HostOptions options;
  options.args = {"--size", "320x240"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  options.environment = environment;
  return RunHost(KALVOR_OCCT_HOST, dir.Path().string(), options);
}

// Every figure of the summary: the lines that end in a "%9.4f" field.
std::vector<double> Figures(const std::string& log) {
  std::vector<double> figures;
  // Only text after a CRLF is examined, so the first line never counts as a figure. For the last
  // line the inner find gives npos, and the huge length makes substr stop at the end of the log.
  for (size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) {
    const std::string line = log.substr(at + 2, log.find("\r\n", at + 2) - at - 2);
    // A line ending in "  12.3456" has its point five characters from the end and digits in the
    // last four places. The last nine characters are then converted, and atof skips the padding
    // spaces, giving 12.3456.
    if (line.size() >= 9 && line[line.size() - 5] == '.' &&
        line.find_first_not_of("0123456789", line.size() - 4) == std::string::npos) {
      figures.push_back(std::atof(line.c_str() + line.size() - 9));
    }
  }
  return figures;
}

TEST(OcctHostRunTest, MeasuresRealWorkOnTheSample) {
  CTempDir dir;
  WriteFileBytes(dir.File("Kalvor.ini"), "[Options]\nRotateEdge=2\nRender=2\nRotateSolid=1\n");
  const HostRun run = RunOcctHost(dir, {"--file", KALVOR_SAMPLE});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(WithoutHeader(run.err), "");
  const std::string log = ReadFileBytes(dir.File("Kalvor.log"));
  // The counts repeat those written to Kalvor.ini above.
  EXPECT_EQ(CompareRunRecords(log, {2, 2, 1}, TimesFromTrace(run.trace, 2)), "");

  int rotations = 0;
  for (const std::string& line : run.trace) {
    if (line.rfind("UF_PART_open ", 0) == 0) {
      EXPECT_NE(line.find(" -> 0 instances=" + std::to_string(kSampleInstances) + " "),
                std::string::npos)
          << line;
    }
    if (line.rfind("UF_VIEW_rotate_view ", 0) == 0) {
      ++rotations;
      EXPECT_NE(line.find(" -> 0 frames=360 "), std::string::npos) << line;
    }
  }
  // RotateEdge=2 and RotateSolid=1 add up to three turns, each traced with 360 frames.
  EXPECT_EQ(rotations, 3);
  // Open and zoom, then each series with its average: 2 + 3 + 3 + 2.
  const std::vector<double> figures = Figures(log);
  ASSERT_EQ(figures.size(), 10u) << log;
  for (double figure : figures) EXPECT_GT(figure, 0.0);
}

// A failed open does not end the run: the exit code is 1, yet the log still holds complete
// records. No Kalvor.ini is written here, and the expected counts are then 1 each.
TEST(OcctHostRunTest, UnreadableFileIsTimedAndTheRunGoesOn) {
  CTempDir dir;
  const HostRun run = RunOcctHost(dir, {"--file", dir.File("missing.stp")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(WithoutHeader(run.err),
            "kalvor-occt-host: UF_PART_open failed with code 103: Cannot read the STEP "
            "file " +
                dir.File("missing.stp") + "\n");
  const auto open = std::find_if(run.trace.begin(), run.trace.end(), [](const std::string& line) {
    return line.rfind("UF_PART_open ", 0) == 0;
  });
  // Must be fatal, because the next line dereferences the iterator.
  ASSERT_NE(open, run.trace.end());
  EXPECT_NE(open->find(" -> 103 instances=0 "), std::string::npos) << *open;
  EXPECT_EQ(CompareRunRecords(ReadFileBytes(dir.File("Kalvor.log")), {1, 1, 1},
                              TimesFromTrace(run.trace, 1)),
            "");
}

// An empty DISPLAY counts as unset. The same message must appear in the plug-in's error text, in
// the host's failure line and on the status line, and the run ends before a log is created.
TEST(OcctHostRunTest, MissingDisplayIsReportedByThePlugin) {
  CTempDir dir;
  const HostRun run = RunOcctHost(dir, {"--file", KALVOR_SAMPLE}, {"DISPLAY="});
  EXPECT_EQ(run.exitCode, 1);
  const std::string message =
      "No X display: DISPLAY is not set (start an X server, for example Xvfb)";
  EXPECT_EQ(run.err, "\nError:\n" + message +
                         "\n\nkalvor-occt-host: UF_initialize failed with code "
                         "101: " +
                         message + "\n");
  EXPECT_EQ(run.out, "[status] " + message + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("Kalvor.log")));
}

}  // namespace
