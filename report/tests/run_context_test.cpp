// The run record beside a log: reading it, joining it to the log's runs,
// and what it says of a label's runs.
#include "report/input/run_context_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report/input/log_parser.h"
#include "report/input/run_join.h"
#include "report/model/what_was_measured.h"
#include "report/views/measured_table.h"
#include "report/words/report_words.h"
#include "support/host_process.h"
#include "support/temp_dir.h"

namespace kalvor {
namespace {

// A record as the plug-in wrote it in a run of the real host.
const std::string kRecord =
    R"json({"kalvor":"1.0.0","start":{"text":"Запись : Дата:22/12/2026 Время: 10:35:8:920","iso":"2026-12-22T10:35:08.920"},)json"
    R"json("end":{"text":"Запись : Дата:22/12/2026 Время: 10:35:45:387","iso":"2026-12-22T10:35:45.387"},)json"
    R"json("model":{"name":"/work/sample/gearbox.stp","size":2261920,"modified":"2026-12-22T10:18:55Z"},)json"
    R"json("counts":{"RotateEdge":2,"Render":2,"RotateSolid":2,"from":"Kalvor.ini"},"calls":[],)json"
    R"json("unlistedCallFailures":0,"log":{"opened":true,"given":1319,"accepted":1319},)json"
    R"json("system":{"name":"Debian GNU/Linux 12 (bookworm)","version":"Linux 6.18.44 x86_64"},)json"
    R"json("processor":{"model":"AMD EPYC","logical":15},"memory":25272983552,"adapters":[],)json"
    R"json("host":{"path":"/work/occthost/kalvor-occt-host","version":""},)json"
    R"json("opengl":{"renderer":"llvmpipe (LLVM 15.0.6, 256 bits)","vendor":"Mesa/X.org",)json"
    R"json("version":"4.5 (Compatibility Profile) Mesa 22.3.6"}})json";

RunContexts Read(const std::string& bytes) {
  std::istringstream in(bytes);
  return ReadRunContexts(in);
}

TEST(RunContextTest, RecordIsReadWithEveryMember) {
  const RunContexts contexts = Read(kRecord + "\n");
  ASSERT_EQ(contexts.runs.size(), 1u);
  EXPECT_EQ(contexts.warningCount, 0);
  const RunContext& c = contexts.runs[0];
  EXPECT_EQ(c.line, 1);
  EXPECT_EQ(c.kalvor, "1.0.0");
  EXPECT_EQ(Iso8601(c.start), "2026-12-22T10:35:08.920");
  ASSERT_TRUE(c.end);
  EXPECT_EQ(Iso8601(*c.end), "2026-12-22T10:35:45.387");
  EXPECT_EQ(c.model, "/work/sample/gearbox.stp");
  EXPECT_EQ(c.modelSize, 2261920);
  EXPECT_EQ(c.counts[1], 2);
  EXPECT_TRUE(c.countsFromSettings);
  EXPECT_TRUE(c.failedCalls.empty());
  EXPECT_TRUE(c.logOpened);
  EXPECT_EQ(c.logGiven, 1319);
  EXPECT_EQ(c.system, "Debian GNU/Linux 12 (bookworm), Linux 6.18.44 x86_64");
  EXPECT_EQ(c.processor, "AMD EPYC, 15 logical processors");
  EXPECT_EQ(c.host, "/work/occthost/kalvor-occt-host");
  EXPECT_EQ(c.renderer, "llvmpipe (LLVM 15.0.6, 256 bits)");
  EXPECT_FALSE(Failed(c));
}

TEST(RunContextTest, DamagedLinesAreWarnedAboutAndSkipped) {
  struct Case {
    const char* name;
    std::string line;
    bool read;
  };
  const Case cases[] = {
      {"a record", kRecord, true},
      {"a record with CR LF", kRecord + "\r", true},
      {"cut by a failed write", kRecord.substr(0, kRecord.size() / 2), false},
      {"not JSON", "Запись : Дата:22/12/2026", false},
      {"an array", "[1, 2]", false},
      {"no version", R"({"start":{"iso":"2026-12-22T10:35:08.920"}})", false},
      {"no start", R"({"kalvor":"1.0.0","start":null})", false},
      {"a start that is no time", R"({"kalvor":"1.0.0","start":{"iso":"2026-13-22T10:35:08.920"}})",
       false},
      {"a start with more after it",
       R"({"kalvor":"1.0.0","start":{"iso":"2026-12-22T10:35:08.920Z"}})", false},
      {"only the version and start",
       R"({"kalvor":"1.0.0","start":{"iso":"2026-12-22T10:35:08.920"}})", true},
      {"too long", "{\"kalvor\":\"" + std::string(kMaxRecordLineBytes, 'x') + "\"}", false},
  };
  for (const Case& c : cases) {
    // Between two sound records, after an empty line.
    const RunContexts contexts = Read(kRecord + "\n\n" + c.line + "\n" + kRecord);
    EXPECT_EQ(contexts.runs.size(), c.read ? 3u : 2u) << c.name;
    EXPECT_EQ(contexts.warningCount, c.read ? 0 : 1) << c.name;
    if (!c.read) {
      ASSERT_EQ(contexts.warnings.size(), 1u) << c.name;
      EXPECT_EQ(contexts.warnings[0].line, 3) << c.name;
    }
    EXPECT_EQ(contexts.runs.back().line, 4) << c.name;
  }
  // Members of the wrong type read as absent.
  const RunContexts odd =
      Read(R"({"kalvor":"1.0.0","start":{"iso":"2026-12-22T10:35:08.920"},"model":"x","calls":{},)"
           R"("counts":{"Render":"3"},"adapters":[1,"a"],"log":{"opened":"yes"}})");
  ASSERT_EQ(odd.runs.size(), 1u);
  EXPECT_EQ(odd.runs[0].model, "");
  EXPECT_EQ(odd.runs[0].counts[1], std::nullopt);
  EXPECT_EQ(odd.runs[0].adapters, std::vector<std::string>{"a"});
  EXPECT_FALSE(odd.runs[0].logOpened);
}

TEST(RunContextTest, FailureTextNamesFailedCallsAndLostBytes) {
  struct Case {
    const char* name;
    std::vector<FailedCall> calls;
    std::int64_t unlisted;
    bool opened;
    const char* failure;
    std::int64_t given, accepted;
    const char* reason;  // "" for a run that did not fail
  };
  const Case cases[] = {
      {"sound", {}, 0, true, "", 1200, 1200, ""},
      {"failed calls",
       {{"UF_PART_open", 5, 1}, {"UF_VIEW_rotate_view", 5, 2}},
       0,
       true,
       "",
       1200,
       1200,
       "host calls failed: UF_PART_open returned 5, UF_VIEW_rotate_view returned 5 (2 calls)"},
      {"unlisted failures", {}, 7, true, "", 1200, 1200, "host calls failed: 7 more failed calls"},
      {"bytes lost", {}, 0, true, "", 1200, 1100, "Kalvor.log took 1100 of 1200 bytes"},
      {"log held", {}, 0, false, "held", 1200, 0, "Kalvor.log was held by another program"},
      {"log not writable",
       {},
       0,
       false,
       "not writable",
       1200,
       0,
       "Kalvor.log could not be written"},
      {"both",
       {{"UF_VIEW_zoom_view", -3, 1}},
       0,
       true,
       "",
       1200,
       1000,
       "host calls failed: UF_VIEW_zoom_view returned -3; Kalvor.log took 1000 of 1200 bytes"},
  };
  for (const Case& c : cases) {
    RunContext context;
    context.failedCalls = c.calls;
    context.unlistedFailures = c.unlisted;
    context.logOpened = c.opened;
    context.logFailure = c.failure;
    context.logGiven = c.given;
    context.logAccepted = c.accepted;
    EXPECT_EQ(FailureText(context), c.reason) << c.name;
    EXPECT_EQ(Failed(context), *c.reason != '\0') << c.name;
  }
}

TEST(RunJoinTest, MeasuredTableListsEachDifferentValueOnce) {
  RunContexts contexts = Read(kRecord + "\n" + kRecord + "\n" + kRecord);
  ASSERT_EQ(contexts.runs.size(), 3u);
  contexts.runs[2].model = "/work/sample/linkage.stp";
  contexts.runs[2].renderer.clear();
  contexts.runs[2].glVersion.clear();
  contexts.runs[1].processor.clear();
  const LabelledLog log{"cards", "Kalvor.log", {},
                        {contexts.runs[0], std::nullopt, contexts.runs[1], contexts.runs[2]}};
  const Table table = WhatWasMeasuredTable(log);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"model", "/work/sample/gearbox.stp; /work/sample/linkage.stp"},
      {"host", "/work/occthost/kalvor-occt-host"},
      {"system", "Debian GNU/Linux 12 (bookworm), Linux 6.18.44 x86_64"},
      {"processor", "AMD EPYC, 15 logical processors; unknown"},
      {"adapter", "unknown"},
      {"OpenGL renderer", "llvmpipe (LLVM 15.0.6, 256 bits); no OpenGL context"},
      {"OpenGL version", "4.5 (Compatibility Profile) Mesa 22.3.6; unknown"},
      {"Kalvor version", "1.0.0"},
      {"counts", "RotateEdge=2 Render=2 RotateSolid=2 (Kalvor.ini)"},
  };
  ASSERT_EQ(table.rows, expected.size());
  for (size_t i = 0; i < table.rows; ++i) {
    const std::vector<Cell> cells = table.row(i);
    EXPECT_EQ(cells[1].text, expected[i].first);
    EXPECT_EQ(cells[2].text, expected[i].second) << cells[1].text;
  }
  const Table unrecorded = WhatWasMeasuredTable(LabelledLog{"none", "Kalvor.log", {}, {std::nullopt}});
  for (size_t i = 0; i < unrecorded.rows; ++i) EXPECT_EQ(unrecorded.row(i)[2].text, "not recorded");
  EXPECT_NE(MeasuredGroup(&contexts.runs[0]), MeasuredGroup(&contexts.runs[2]));
  EXPECT_EQ(MeasuredGroup(&contexts.runs[0]), MeasuredGroup(&contexts.runs[1]));
  EXPECT_EQ(MeasuredGroup(nullptr), "");
}

// Runs of the built plug-in in the stand-in host: a log and a record as the
// plug-in writes them.
class RunJoinRunTest : public ::testing::Test {
 protected:
  void Run(std::vector<std::string> args) {
    HostOptions options;
    options.args = args;
    RunStandin(m_dir.Path().string(), options);
  }
  ParsedLog Log() const { return ParseLog(ReadFileBytes(m_dir.File("Kalvor.log"))); }
  RunContexts Records() const { return Read(ReadFileBytes(m_dir.File("Kalvor.runs.jsonl"))); }
  CTempDir m_dir;
};

TEST_F(RunJoinRunTest, EachRunIsJoinedToItsOwnRecord) {
  WriteFileBytes(m_dir.File("gearbox.stp"), "g");
  WriteFileBytes(m_dir.File("linkage.stp"), "l");
  Run({"--file", m_dir.File("gearbox.stp")});
  Run({"--call-code", "5", "--file", m_dir.File("gearbox.stp")});
  Run({"--file", m_dir.File("linkage.stp")});
  // A run without a record, between them.
  WriteFileBytes(m_dir.File("Kalvor.ini"), "[Options]\nContext=0\n");
  Run({"--file", m_dir.File("linkage.stp")});
  const ParsedLog log = Log();
  const RunContexts records = Records();
  ASSERT_EQ(log.runs.size(), 4u);
  ASSERT_EQ(records.runs.size(), 3u);
  EXPECT_EQ(records.warningCount, 0);
  const JoinedRuns joined = JoinRuns(log, records);
  ASSERT_EQ(joined.contextOfRun.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(joined.contextOfRun[i], &records.runs[i]) << i;
  EXPECT_EQ(joined.contextOfRun[3], nullptr);
  EXPECT_TRUE(joined.unmatched.empty());

  EXPECT_FALSE(Failed(*joined.contextOfRun[0]));
  EXPECT_EQ(FailureText(*joined.contextOfRun[1]),
            "host calls failed: UF_PART_open returned 5, UF_VIEW_zoom_view returned 5, "
            "UF_VIEW_rotate_view returned 5 (2 calls), UF_VIEW_set_visualization returned 5");
  // The two models are two groups.
  EXPECT_EQ(MeasuredGroup(joined.contextOfRun[0]), MeasuredGroup(joined.contextOfRun[1]));
  EXPECT_NE(MeasuredGroup(joined.contextOfRun[0]), MeasuredGroup(joined.contextOfRun[2]));
}

TEST_F(RunJoinRunTest, RecordOfARunTheLogLacksIsLeftUnmatched) {
  Run({"--file", m_dir.File("gearbox.stp")});
  // The next run's log cannot be opened: only its record holds it.
  const std::string log = ReadFileBytes(m_dir.File("Kalvor.log"));
  std::filesystem::remove(m_dir.File("Kalvor.log"));
  std::filesystem::create_directory(m_dir.File("Kalvor.log"));
  Run({"--file", m_dir.File("gearbox.stp")});
  std::filesystem::remove(m_dir.File("Kalvor.log"));
  WriteFileBytes(m_dir.File("Kalvor.log"), log);
  const RunContexts records = Records();
  ASSERT_EQ(records.runs.size(), 2u);
  const JoinedRuns joined = JoinRuns(Log(), records);
  ASSERT_EQ(joined.contextOfRun.size(), 1u);
  EXPECT_EQ(joined.contextOfRun[0], &records.runs[0]);
  ASSERT_EQ(joined.unmatched.size(), 1u);
  EXPECT_EQ(joined.unmatched[0], &records.runs[1]);
  EXPECT_EQ(FailureText(*joined.unmatched[0]), "Kalvor.log could not be written");
}

}  // namespace
}  // namespace kalvor
