// The command as a user runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "sample_logs.h"
#include "support/temp_dir.h"

namespace {

int Report(const std::string& arguments) {
  const std::string command =
      std::string("'") + KALVOR_REPORT + "' " + arguments + " >report-out.txt 2>report-err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReportCommandTest, NeverWritesOverALog) {
  CTempDir dir;
  const std::string log = LogBytes(ExampleRunLines());
  WriteFileBytes("Kalvor.log", log);
  for (const char* option : {"--csv", "--json", "--plot"}) {
    EXPECT_EQ(Report(std::string(option) + " Kalvor.log Kalvor.log"), 1) << option;
    EXPECT_EQ(ReadFileBytes("Kalvor.log"), log) << option;
    EXPECT_NE(ReadFileBytes("report-err.txt").find("will not write over the log"),
              std::string::npos);
  }
}

TEST(ReportCommandTest, ReadsAReadOnlyLogAndWarnsOfJunk) {
  CTempDir dir;
  WriteFileBytes("Kalvor.log", "old junk" + LogBytes(ExampleRunLines()));
  std::filesystem::permissions("Kalvor.log", std::filesystem::perms::owner_read);
  EXPECT_EQ(Report("--label fast=Kalvor.log --csv out.csv"), 0);
  EXPECT_TRUE(std::filesystem::exists("out.csv"));
  EXPECT_TRUE(std::filesystem::exists("out-runs.csv"));
  EXPECT_EQ(ReadFileBytes("report-err.txt"),
            "kalvor-report: Kalvor.log:1: not part of a run: old junk\n");
  EXPECT_EQ(Report("missing.log"), 1);
  EXPECT_EQ(Report("--label =Kalvor.log"), 2);
}

}  // namespace
