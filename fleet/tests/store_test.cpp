// The store through the program, the same cases against SQLite and a
// private PostgreSQL: each run kept once, segments as generated, bad input
// counted and named, and a failed add leaving the store as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "fleet_test_support.h"
#include "support/temp_dir.h"

namespace kalvor::fleet {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Without an exitCode pointer the add must succeed; with one, the caller judges the status itself.
// Output that is not JSON, as may follow a failed add, gives a discarded value instead of an
// exception.
json AddJson(const std::string& store, const std::vector<std::string>& paths, int* exitCode = nullptr,
             std::string* err = nullptr) {
  std::vector<std::string> args = {"add", "--store", store, "--json", "-"};
  args.insert(args.end(), paths.begin(), paths.end());
  const CommandResult result = RunFleet(args);
  if (exitCode != nullptr) *exitCode = result.exitCode;
  else EXPECT_EQ(result.exitCode, 0) << result.err;
  if (err != nullptr) *err = result.err;
  return json::parse(result.out, nullptr, false);
}

// The full object is compared, so a missing or extra member fails a test just as a wrong number
// does.
json Counts(int added, int known, int incomplete, int damaged, int withoutRecord, int files) {
  return {{"schema_version", 1}, {"added", added},     {"known", known},
          {"incomplete", incomplete}, {"damaged", damaged}, {"without_record", withoutRecord},
          {"files", files}};
}

// What the store holds, for comparing before and after a failed add.
std::string Contents(const std::string& store) {
  const CommandResult machines = RunFleet({"machines", "--store", store, "--json", "-"});
  const CommandResult runs = RunFleet({"runs", "--store", store, "--json", "-"});
  return machines.out + runs.out;
}

// Each case gets a store of its own per backend. GTEST_SKIP in SetUp also keeps the test body from
// running, so the cases can take m_store as set.
class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string why;
    m_store = NewStore(GetParam(), &why);
    if (m_store.empty()) GTEST_SKIP() << why;
  }
  CTempDir m_dir;
  std::string m_store;
};

TEST_P(StoreTest, SegmentsAsGeneratedAndEachRunOnce) {
  Synthesize("fleet", {"--machines", "4", "--runs", "12"});
  EXPECT_EQ(AddJson(m_store, {"fleet"}), Counts(48, 0, 0, 0, 0, 4));
  const json machines = MachinesOf(m_store);
  ASSERT_EQ(machines["machines"].size(), 4u);
  // Two driver updates for every machine (days 4 and 8), a card swap for
  // the first (day 6); the clock speed differs from run to run.
  const std::vector<std::vector<int>> expected = {{4, 2, 2, 4}, {4, 4, 4}, {4, 4, 4}, {4, 4, 4}};
  for (std::size_t m = 0; m < 4; ++m) {
    const json& machine = machines["machines"][m];
    EXPECT_EQ(machine["name"], "WS-0000" + std::to_string(m + 1));
    EXPECT_EQ(machine["runs"], 12);
    std::vector<int> runs;
    for (const json& segment : machine["segments"]) runs.push_back(segment["runs"]);
    // Cuts at days 4, 6 and 8 split the first machine's 12 runs into 4, 2, 2 and 4; the others
    // lack the cut at 6 and have 4, 4 and 4.
    EXPECT_EQ(runs, expected[m]) << machine["name"];
  }
  const json& swapped = machines["machines"][0]["segments"];
  EXPECT_EQ(swapped[1]["configuration"]["driver"], "31.0.15.3742");
  EXPECT_EQ(machines["machines"][0]["id"].get<std::string>().size(), 32u);
  EXPECT_EQ(swapped[2]["configuration"]["adapter"], "NVIDIA RTX A4000");
  // True just when the text has at most 23 characters, the length of 2024-01-01T09:00:00.000:
  // milliseconds and no zone after them.
  EXPECT_EQ(swapped[1]["first"], swapped[1]["first"].get<std::string>().substr(0, 23));
  EXPECT_EQ(swapped[0]["configuration"]["system"], "Windows 10 Pro, 10.0.19045");

  // Again, and again through another path to the same files: nothing new.
  EXPECT_EQ(AddJson(m_store, {"fleet"}), Counts(0, 48, 0, 0, 0, 4));
  // A newer time on an unchanged log must not make its runs count as new.
  fs::last_write_time("fleet/WS-00002/Kalvor.log", fs::file_time_type::clock::now());
  // One path is a folder and the other a log itself: two logs with 12 runs each, all 24 known.
  EXPECT_EQ(AddJson(m_store, {"fleet/WS-00002", "fleet/WS-00003/Kalvor.log"}),
            Counts(0, 24, 0, 0, 0, 2));
  EXPECT_EQ(MachinesOf(m_store), machines);
}

TEST_P(StoreTest, GrownLogAddsOnlyItsNewRuns) {
  // With no updates or swaps the configuration stays the same, so the longer log must extend the
  // one segment, not start another.
  Synthesize("fleet", {"--machines", "2", "--runs", "10", "--driver-updates", "0", "--card-swaps", "0"});
  EXPECT_EQ(AddJson(m_store, {"fleet"}), Counts(20, 0, 0, 0, 0, 2));
  Synthesize("fleet", {"--machines", "2", "--runs", "15", "--driver-updates", "0", "--card-swaps", "0"});
  // The generator gives the first 10 runs again and 5 more: 2 * 5 new runs, 2 * 10 known.
  EXPECT_EQ(AddJson(m_store, {"fleet"}), Counts(10, 20, 0, 0, 0, 2));
  const json machines = MachinesOf(m_store);
  for (const json& machine : machines["machines"]) {
    EXPECT_EQ(machine["runs"], 15);
    ASSERT_EQ(machine["segments"].size(), 1u);
    EXPECT_EQ(machine["segments"][0]["runs"], 15);
  }
  const CommandResult history = RunFleet({"history", "--store", m_store, "--machine", "WS-00001",
                                          "--series", "rotate_edges", "--json", "-"});
  ASSERT_EQ(history.exitCode, 0) << history.err;
  const json runs = json::parse(history.out)["runs"];
  ASSERT_EQ(runs.size(), 15u);
  for (std::size_t r = 1; r < runs.size(); ++r) EXPECT_LT(runs[r - 1]["start"], runs[r]["start"]);
  EXPECT_EQ(runs[0]["values"].size(), 1u);
  EXPECT_TRUE(runs[0]["values"]["rotate_edges"].is_number());
}

TEST_P(StoreTest, RunsStoredAlikeWhateverTheBatchTheyGoIn) {
  // 127 runs a machine at once take every size of insert (64, 32 ... 1); the
  // same log grown to 1, 3, 7 ... 127 runs adds them one size at a time.
  const std::vector<std::string> plain = {"--machines", "2", "--driver-updates", "0",
                                          "--card-swaps", "0", "--runs"};
  std::string grown;
  {
    std::string why;
    grown = NewStore(GetParam(), &why, "grown");
    ASSERT_FALSE(grown.empty()) << why;
  }
  // Each step takes runs to 2 * runs + 1, which adds 1, 2, 4 ... 64 runs a machine, a single power
  // of two each time.
  for (int runs = 1; runs <= 127; runs = 2 * runs + 1) {
    std::vector<std::string> args = plain;
    args.push_back(std::to_string(runs));
    Synthesize("fleet", args);
    // Going from 3 to 7 adds 4 runs for each of two machines, 8 = 7 + 1; the first step adds 1 + 1
    // = 2.
    EXPECT_EQ(AddJson(grown, {"fleet"})["added"], runs + 1);
  }
  // The folder now holds the 127-run logs, so this store takes in one add what the other took in
  // seven: 2 + 4 + ... + 128 = 254.
  EXPECT_EQ(AddJson(m_store, {"fleet"}), Counts(254, 0, 0, 0, 0, 2));
  for (const char* command : {"runs", "machines", "groups"}) {
    const CommandResult once = RunFleet({command, "--store", m_store, "--json", "-"});
    const CommandResult steps = RunFleet({command, "--store", grown, "--json", "-"});
    ASSERT_EQ(once.exitCode, 0) << once.err;
    // The texts must match to the byte, so nothing that depends on the number of adds may reach
    // the output.
    EXPECT_EQ(once.out, steps.out) << command;
  }
  const json runs = json::parse(RunFleet({"runs", "--store", m_store, "--json", "-"}).out);
  ASSERT_EQ(runs["runs"].size(), 254u);
  for (const json& run : runs["runs"]) EXPECT_TRUE(run["values"]["rotate_edges"].is_number());
}

TEST_P(StoreTest, DamagedLinesAreCountedNamedAndTheRestKept) {
  Synthesize("fleet", {"--machines", "2", "--runs", "6"});
  // A figure of the second machine's third run that is not a time, and the
  // first machine's fifth record line cut short.
  std::string log;
  {
    std::ifstream in("fleet/WS-00002/Kalvor.log", std::ios::binary);
    log.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::size_t at = 0;
  for (int run = 0; run < 3; ++run) at = log.find("1. ", at + 1);
  ASSERT_NE(at, std::string::npos);
  // The first digit after the next colon becomes an x, which spoils the figure and leaves the
  // length of the log unchanged.
  const std::size_t figure = log.find_first_of("0123456789", log.find(':', at));
  log[figure] = 'x';
  WriteFileBytes("fleet/WS-00002/Kalvor.log", log);
  std::vector<std::string> lines = TextLines(ReadFileBytes("fleet/WS-00001/Kalvor.runs.jsonl"));
  lines[4] = lines[4].substr(0, 100);
  std::string records;
  for (const std::string& line : lines) records += line.empty() ? "" : line + "\n";
  WriteFileBytes("fleet/WS-00001/Kalvor.runs.jsonl", records);
  fs::create_directory("fleet/empty");
  WriteFileBytes("fleet/empty/Kalvor.log", "not a log\r\n");

  std::string err;
  int exitCode = -1;
  // Of 12 runs the one with the bad figure is lost, leaving 11. Damaged counts that figure's run
  // and the cut record line, without_record the run whose line was cut, and files the two logs and
  // the one that holds no run.
  EXPECT_EQ(AddJson(m_store, {"fleet"}, &exitCode, &err), Counts(11, 0, 0, 2, 1, 3));
  EXPECT_EQ(exitCode, 0);
  EXPECT_NE(err.find("WS-00002/Kalvor.log:"), std::string::npos) << err;
  EXPECT_NE(err.find("WS-00001/Kalvor.runs.jsonl:5:"), std::string::npos) << err;
  EXPECT_NE(err.find("empty/Kalvor.log: holds no Kalvor run"), std::string::npos) << err;
  // The run whose record line is damaged is kept under its folder's name.
  const json machines = MachinesOf(m_store);
  ASSERT_EQ(machines["machines"].size(), 3u);
  EXPECT_EQ(machines["machines"][0]["name"], "WS-00001");
  EXPECT_EQ(machines["machines"][0]["runs"], 5);
  // The run without a record has no machine id to go by, so the folder name serves as its id and
  // it stands apart from the machine of the same name: 5 + 1 + 5 = 11 runs.
  EXPECT_EQ(machines["machines"][1]["id"], "WS-00001");
  EXPECT_EQ(machines["machines"][1]["runs"], 1);
  EXPECT_EQ(machines["machines"][1]["segments"][0]["configuration"]["adapter"], nullptr);
  EXPECT_EQ(machines["machines"][2]["name"], "WS-00002");
  EXPECT_EQ(machines["machines"][2]["runs"], 5);
  EXPECT_NE(err.find("kept under the folder they came from: WS-00001"), std::string::npos) << err;
}

TEST_P(StoreTest, AFileThatCannotBeReadKeepsNothingOfTheAdd) {
  Synthesize("fleet", {"--machines", "3", "--runs", "4"});
  // --first moves the numbering on, so this machine is not among the fleet's.
  Synthesize("more", {"--machines", "1", "--runs", "4", "--first", "7"});
  EXPECT_EQ(AddJson(m_store, {"fleet/WS-00001"})["added"], 4);
  const std::string before = Contents(m_store);
  // A record that is a folder cannot be read.
  fs::create_directory("fleet/WS-00003/Kalvor.runs.jsonl.tmp");
  fs::remove("fleet/WS-00003/Kalvor.runs.jsonl");
  fs::rename("fleet/WS-00003/Kalvor.runs.jsonl.tmp", "fleet/WS-00003/Kalvor.runs.jsonl");
  int exitCode = -1;
  std::string err;
  // "more" can be read and is named before the broken folder; its 4 runs must not stay behind when
  // the add fails.
  AddJson(m_store, {"more", "fleet"}, &exitCode, &err);
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(err.find("WS-00003/Kalvor.runs.jsonl: cannot be read"), std::string::npos) << err;
  EXPECT_NE(err.find("nothing of this add was kept"), std::string::npos) << err;
  EXPECT_EQ(Contents(m_store), before);
}

TEST_P(StoreTest, TwoAddsAtOnceKeepEachRunOnce) {
  Synthesize("a", {"--machines", "6", "--runs", "30"});
  Synthesize("b", {"--machines", "6", "--runs", "30", "--first", "6"});
  // Both collectors add both folders, in opposite orders, at once.
  const std::string add = Quoted(KALVOR_FLEET) + " add --store " + Quoted(m_store) + " --json - ";
  // wait without arguments returns 0 whatever the two adds did, so each writes its own status to a
  // file. The separate output files keep their JSON and messages apart.
  const CommandResult both =
      RunCommand("(" + add + "a b >one.json 2>one.err; echo $? >one.rc) & (" + add +
                 "b a >two.json 2>two.err; echo $? >two.rc) & wait");
  ASSERT_EQ(both.exitCode, 0);
  int added = 0, succeeded = 0;
  for (const char* name : {"one", "two"}) {
    const int rc = std::stoi(ReadFileBytes(std::string(name) + ".rc"));
    const std::string err = ReadFileBytes(std::string(name) + ".err");
    // Losing the race with a busy store is allowed. An add that lost contributes nothing, so the
    // winner must have added all 360 runs, 12 machines with 30 each; if both succeed, their counts
    // must sum to the same.
    if (rc == 0) {
      ++succeeded;
      added += json::parse(ReadFileBytes(std::string(name) + ".json"))["added"].get<int>();
    } else {
      EXPECT_EQ(rc, 1);
      EXPECT_NE(err.find("the store is busy"), std::string::npos) << err;
    }
  }
  EXPECT_GE(succeeded, 1);
  EXPECT_EQ(added, 360);
  const json machines = MachinesOf(m_store);
  ASSERT_EQ(machines["machines"].size(), 12u);
  for (const json& machine : machines["machines"]) EXPECT_EQ(machine["runs"], 30);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// SQLite's own cases: files that are not a store, a full disk, a
// read-only store.
class SqliteStoreTest : public ::testing::Test {
 protected:
  CTempDir m_dir;
};

TEST_F(SqliteStoreTest, NotAKalvorStoreIsLeftByteForByte) {
  Synthesize("fleet", {"--machines", "1", "--runs", "3"});
  // Another program's database in rollback-journal mode, and a text file.
  ASSERT_EQ(RunCommand("sqlite3 other.db 'CREATE TABLE runs (x); INSERT INTO runs VALUES (1)'")
                .exitCode,
            0);
  WriteFileBytes("notes.txt", "shopping list\n");
  WriteFileBytes("empty.db", "");
  // SQLite itself takes an empty file for a valid empty database, so empty.db shows that add does
  // not turn an existing file into a store.
  for (const char* file : {"other.db", "notes.txt", "empty.db"}) {
    const std::string before = ReadFileBytes(file);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"add", "--store", file, "fleet"},
          std::vector<std::string>{"machines", "--store", file}}) {
      const CommandResult result = RunFleet(command);
      EXPECT_EQ(result.exitCode, 1) << file;
      EXPECT_NE(result.err.find("not a Kalvor store"), std::string::npos) << result.err;
    }
    EXPECT_EQ(ReadFileBytes(file), before) << file;
    // An unchanged file is not enough: a write-ahead log or journal left beside it would be a
    // trace too.
    EXPECT_FALSE(fs::exists(std::string(file) + "-wal")) << file;
    EXPECT_FALSE(fs::exists(std::string(file) + "-journal")) << file;
  }
}

TEST_F(SqliteStoreTest, FullDiskAndReadOnlyStoreKeepTheStoreAsItWas) {
  Synthesize("small", {"--machines", "1", "--runs", "3"});
  Synthesize("big", {"--machines", "40", "--runs", "120", "--first", "10"});
  EXPECT_EQ(AddJson("fleet.db", {"small"})["added"], 3);
  // Moves the write-ahead log into the database and empties it, so the size taken below covers the
  // whole store.
  RunCommand("sqlite3 fleet.db 'PRAGMA wal_checkpoint(TRUNCATE)' >/dev/null 2>&1");
  const std::string before = Contents("fleet.db");
  // The limit below counts 512-byte blocks: a store of 40960 bytes gives (40960 + 262144) / 512 =
  // 592. Ignoring XFSZ, which the program inherits, makes an oversized write fail with an error
  // instead of killing the process.
  const auto size = fs::file_size("fleet.db");
  // Files of the add may not grow past 256 KiB: the disk is full for it.
  const CommandResult full = RunCommand("ulimit -f " + std::to_string((size + 262144) / 512) +
                                        "; trap '' XFSZ; " + Quoted(KALVOR_FLEET) +
                                        " add --store fleet.db big");
  EXPECT_EQ(full.exitCode, 1) << full.out << full.err;
  EXPECT_NE(full.err.find("nothing of this add was kept"), std::string::npos) << full.err;
  EXPECT_EQ(Contents("fleet.db"), before);
  // Equal listings do not prove sound pages, so SQLite checks the file itself.
  const CommandResult integrity = RunCommand("sqlite3 fleet.db 'PRAGMA integrity_check'");
  EXPECT_EQ(integrity.out, "ok\n") << integrity.err;
}

TEST_F(SqliteStoreTest, ReadOnlyStoreIsNotWritten) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes a read-only file: run the tests as a user";
  Synthesize("small", {"--machines", "1", "--runs", "3"});
  Synthesize("big", {"--machines", "2", "--runs", "3", "--first", "10"});
  EXPECT_EQ(AddJson("fleet.db", {"small"})["added"], 3);
  const std::string before = Contents("fleet.db");
  // Replaces the mode with 0440 and leaves the folder's alone: the refusal has to come from the
  // file itself.
  fs::permissions("fleet.db", fs::perms::owner_read | fs::perms::group_read);
  const CommandResult readOnly = RunFleet({"add", "--store", "fleet.db", "big"});
  EXPECT_EQ(readOnly.exitCode, 1);
  EXPECT_NE(readOnly.err.find("read-only"), std::string::npos) << readOnly.err;
  EXPECT_EQ(Contents("fleet.db"), before);
}

}  // namespace
}  // namespace kalvor::fleet
