// The export as an engine reads it: DuckDB, installed from npm into the
// build folder where the registry can be reached, reproduces the stored
// run values and the fleet's summary by group from the CSV files.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <filesystem>

#include "fleet_test_support.h"
#include "support/temp_dir.h"

namespace kalvor::fleet {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

TEST(ExportTest, MonthFilesWithTheirHeaders) {
  CTempDir dir;
  Synthesize("fleet", {"--machines", "2", "--runs", "40"});
  ASSERT_EQ(RunFleet({"add", "--store", "fleet.db", "fleet"}).exitCode, 0);
  const CommandResult exported = RunFleet({"export", "--store", "fleet.db", "out"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  // 40 days from 2024-01-01: January and February.
  std::vector<std::string> months;
  // A directory iterator gives its entries in no set order, hence the sort before the comparison.
  for (const auto& entry : fs::directory_iterator("out/runs")) months.push_back(entry.path().filename());
  std::sort(months.begin(), months.end());
  EXPECT_EQ(months, (std::vector<std::string>{"2024-01.csv", "2024-02.csv"}));
  const std::vector<std::string> january = TextLines(ReadFileBytes("out/runs/2024-01.csv"));
  EXPECT_EQ(january[0],
            "machine_id,start,segment,open,zoom,rotate_edges,display_mode_switch,regenerations,"
            "rotate_shaded");
  // The header and one row per machine and day: 1 + 2 * 31 = 63 lines. The remaining 40 - 31 = 9
  // days of both machines belong to the February file.
  EXPECT_EQ(january.size(), 1 + 2 * 31u);
  const std::vector<std::string> segments = TextLines(ReadFileBytes("out/segments.csv"));
  EXPECT_EQ(segments[0],
            "machine_id,segment,first,last,runs,adapter,driver,renderer,opengl_version,system,"
            "host_version,kalvor,model,counts");
  // The first machine has a card swap as well as two driver updates, so four segments against
  // three for the second; with the header that is 8 lines.
  EXPECT_EQ(segments.size(), 1 + 4 + 3u);
  // An export never writes over what a folder holds.
  const CommandResult again = RunFleet({"export", "--store", "fleet.db", "out"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("not an empty folder"), std::string::npos) << again.err;
}

// DuckDB's node package in the build folder, installed once; empty with
// the reason when it cannot be had.
std::string DuckDbFolder(std::string* why) {
  // Kept in the build folder rather than the test's temporary one, so a later run finds the
  // package and returns before it looks for node or npm.
  const fs::path folder = fs::path(KALVOR_FLEET_TESTS_BUILD_DIR) / "duckdb-node";
  if (fs::exists(folder / "node_modules/@duckdb/node-api")) return folder.string();
  if (RunCommand("command -v node && command -v npm").exitCode != 0) {
    *why = "node and npm are not installed";
    return "";
  }
  fs::create_directories(folder);
  // timeout ends a hanging npm after 300 seconds with a non-zero status, which then reads as a
  // failed install.
  const CommandResult installed = RunCommand("cd " + Quoted(folder.string()) +
                                             " && timeout 300 npm install --no-audit --no-fund "
                                             "--silent @duckdb/node-api@1.4.4-r.1");
  // A zero exit status alone is not enough: the package folder must exist too, since the early
  // return above relies on its presence in later runs.
  if (installed.exitCode != 0 || !fs::exists(folder / "node_modules/@duckdb/node-api")) {
    *why = "npm could not install @duckdb/node-api: " + installed.err.substr(0, 300);
    return "";
  }
  return folder.string();
}

TEST(ExportTest, DuckDbReadsTheRunValuesAndTheSummary) {
  CTempDir dir;
  std::string why;
  const std::string duckdb = DuckDbFolder(&why);
  // No package means a skipped test with its reason, not a failure, and the skip comes before a
  // fleet is generated.
  if (duckdb.empty()) GTEST_SKIP() << why;
  Synthesize("fleet", {"--machines", "5", "--runs", "45"});
  ASSERT_EQ(RunFleet({"add", "--store", "fleet.db", "fleet"}).exitCode, 0);
  ASSERT_EQ(RunFleet({"export", "--store", "fleet.db", "out"}).exitCode, 0);
  // The script lies in the tests folder, so node would not find the package in the build folder
  // without NODE_PATH.
  const CommandResult read = RunCommand("NODE_PATH=" + Quoted(duckdb + "/node_modules") + " node " +
                                        Quoted(std::string(KALVOR_FLEET_TESTS_DIR) + "/duckdb_check.js") +
                                        " out");
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const json answers = json::parse(read.out);

  std::vector<json> values;
  std::vector<std::string> ids;
  const json machines = MachinesOf("fleet.db");
  for (const json& machine : machines["machines"]) ids.push_back(machine["id"]);
  // Rows are compared by position below, so the machines go in id order and their runs in the
  // order history gives.
  std::sort(ids.begin(), ids.end());
  for (const std::string& id : ids) {
    const CommandResult history =
        RunFleet({"history", "--store", "fleet.db", "--machine", id, "--json", "-"});
    const json document = json::parse(history.out);
    for (const json& run : document["runs"]) {
      values.push_back({{"machine_id", id},
                        {"start", run["start"]},
                        {"rotate_edges", run["values"]["rotate_edges"]}});
    }
  }
  // Five machines with 45 runs give 225 values. The fatal check keeps the loop from indexing past
  // the shorter list.
  ASSERT_EQ(answers["values"].size(), values.size());
  for (std::size_t r = 0; r < values.size(); ++r) {
    EXPECT_EQ(answers["values"][r]["machine_id"], values[r]["machine_id"]);
    EXPECT_EQ(answers["values"][r]["start"], values[r]["start"]);
    // Compared exactly: a value must pass through the CSV text and back without losing a bit.
    EXPECT_EQ(answers["values"][r]["rotate_edges"].get<double>(), values[r]["rotate_edges"].get<double>());
  }

  const json groups = json::parse(RunFleet({"groups", "--store", "fleet.db", "--json", "-"}).out)["groups"];
  ASSERT_EQ(answers["groups"].size(), groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    EXPECT_EQ(answers["groups"][g]["adapter"], groups[g]["adapter"]);
    EXPECT_EQ(answers["groups"][g]["machines"], groups[g]["machines"]);
    EXPECT_EQ(answers["groups"][g]["runs"], groups[g]["runs"]);
    // Two engines compute this mean and may round differently in the last digits, so it gets a
    // tolerance where the stored values got none.
    EXPECT_NEAR(answers["groups"][g]["rotate_edges"].get<double>(),
                groups[g]["series"]["rotate_edges"]["geometric_mean"].get<double>(), 1e-12);
  }
}

}  // namespace
}  // namespace kalvor::fleet
