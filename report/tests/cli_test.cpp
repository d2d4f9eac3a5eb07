// The command as a user runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "kalvor_version.h"
#include "sample_logs.h"
#include "support/temp_dir.h"
#include "text/utf8.h"

namespace {

int Report(const std::string& arguments) {
  const std::string command =
      std::string("'") + KALVOR_REPORT + "' " + arguments + " >report-out.txt 2>report-err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every message on standard error starts with the program's name, goes on
// in indented lines, and fits a console of 80 columns.
void ExpectPrefixedErrors() {
  const std::string errors = ReadFileBytes("report-err.txt");
  std::istringstream lines(errors);
  bool first = true;
  for (std::string line; std::getline(lines, line); first = false) {
    EXPECT_TRUE(line.rfind("kalvor-report: ", 0) == 0 || (!first && line.rfind("    ", 0) == 0))
        << errors;
    EXPECT_LE(kalvor::Utf8Length(line), 80u) << line;
  }
}

TEST(ReportCommandTest, RefusesClashingOutputsBeforeWritingAnything) {
  CTempDir dir;
  const std::string log = LogBytes(ExampleRunLines());
  WriteFileBytes("a.log", log);
  WriteFileBytes("g-runs.csv", log);
  std::filesystem::create_symlink("a.log", "link.log");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--csv a.log a.log", "over the log a.log"},
      {"--json ./a.log a.log", "over the log a.log"},
      {"--plot link.log a.log", "over the log a.log"},
      {"--csv g.csv --label g=g-runs.csv", "over the log g-runs.csv"},
      {"--csv x.csv --json x-comparison.csv a.log", "would both write"},
      {"--markdown out.md --html sub/../out.md a.log", "would both write"},
      {"--json - --markdown - a.log", "standard output"},
      {"--csv - a.log", "not -"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Report(c.arguments), 2) << c.arguments;
    EXPECT_TRUE(Has(ReadFileBytes("report-err.txt"), c.message))
        << c.arguments << ": " << ReadFileBytes("report-err.txt");
    ExpectPrefixedErrors();
    EXPECT_EQ(ReadFileBytes("a.log"), log);
    EXPECT_EQ(ReadFileBytes("g-runs.csv"), log);
    for (const char* made : {"g.csv", "x.csv", "x-runs.csv", "out.md"}) {
      EXPECT_FALSE(std::filesystem::exists(made)) << c.arguments << " wrote " << made;
    }
  }
}

TEST(ReportCommandTest, ExitCodesAndMessages) {
  CTempDir dir;
  WriteFileBytes("a.log", LogBytes(ExampleRunLines()));
  WriteFileBytes("b.log", LogBytes(ExampleRunLines("1/1/2020")));
  WriteFileBytes("empty.log", "");
  WriteFileBytes("junk.log", "no run here\r\nnor here");
  std::filesystem::create_directory("folder");
  const struct {
    const char* arguments;
    int status;
    const char* message;  // on standard error
  } cases[] = {
      {"--frobnicate a.log", 2, "--frobnicate"},
      {"--json", 2, "--json"},
      {"--label =a.log", 2, "NAME=FILE"},
      {"--label x=a.log --label x=b.log", 2, "the label x is given twice"},
      {"--baseline nobody a.log b.log", 2, "not one of the labels"},
      {"missing.log", 1, "cannot read missing.log"},
      {"folder", 1, "folder: is a folder; give the Kalvor.log inside it"},
      {"empty.log", 1, "empty.log: is empty"},
      {"junk.log", 1, "junk.log: holds no run"},
      {"a.log folder", 1, "folder: is a folder"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Report(c.arguments), c.status) << c.arguments;
    EXPECT_TRUE(Has(ReadFileBytes("report-err.txt"), c.message))
        << c.arguments << ": " << ReadFileBytes("report-err.txt");
    ExpectPrefixedErrors();
    EXPECT_EQ(ReadFileBytes("report-out.txt"), "") << c.arguments;
  }
  EXPECT_EQ(Report("--version"), 0);
  EXPECT_EQ(ReadFileBytes("report-out.txt"), std::string("kalvor-report ") + KALVOR_VERSION + "\n");
  EXPECT_EQ(Report("--help"), 0);
  EXPECT_TRUE(Has(ReadFileBytes("report-out.txt"), "warm-up"));
}

TEST(ReportCommandTest, LabelsKeepTheirOrderAndTheBaselineCanBeChosen) {
  CTempDir dir;
  WriteFileBytes("a.log", LogBytes(ExampleRunLines()));
  WriteFileBytes("b.log", LogBytes(ExampleRunLines("1/1/2020")));
  ASSERT_EQ(Report("b.log --label A=a.log"), 0);
  std::string text = ReadFileBytes("report-out.txt");
  EXPECT_TRUE(Has(text, "baseline b.log")) << text;
  EXPECT_LT(text.find("b.log (b.log)"), text.find("A (a.log)")) << text;
  EXPECT_TRUE(Has(text, "A against b.log")) << text;
  ASSERT_EQ(Report("b.log --label A=a.log --baseline=A"), 0);
  EXPECT_TRUE(Has(ReadFileBytes("report-out.txt"), "b.log against A"));
}

TEST(ReportCommandTest, ReadsAReadOnlyLogAndWarnsOfJunkBriefly) {
  CTempDir dir;
  WriteFileBytes("Kalvor.log",
                 "old junk " + std::string(100000, 'x') + LogBytes(ExampleRunLines()));
  std::filesystem::permissions("Kalvor.log", std::filesystem::perms::owner_read);
  EXPECT_EQ(Report("--label fast=Kalvor.log --csv out.csv"), 0);
  for (const char* made : {"out.csv", "out-runs.csv", "out-comparison.csv"}) {
    EXPECT_TRUE(std::filesystem::exists(made)) << made;
  }
  EXPECT_EQ(ReadFileBytes("report-err.txt"),
            "kalvor-report: Kalvor.log:1: not part of a run: old junk\n    " +
                std::string(71, 'x') + "...\n    (100009 bytes)\n");
}

TEST(ReportCommandTest, ReadsALogSavedAgainAsUtf8AndSaysSo) {
  CTempDir dir;
  std::string utf8;
  for (const std::string& line : ExampleRunLines()) utf8 += "\r\n" + line;
  WriteFileBytes("utf8.log", utf8);
  ASSERT_EQ(Report("utf8.log"), 0);
  EXPECT_TRUE(Has(ReadFileBytes("report-err.txt"), "lines are UTF-8"))
      << ReadFileBytes("report-err.txt");
  EXPECT_TRUE(Has(ReadFileBytes("report-out.txt"), "1 runs, 1 compared"));
}

}  // namespace
