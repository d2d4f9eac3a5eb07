// The run record beside a log: reading it, joining it to the log's runs,
// and what it says of a label's runs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report/input/log_parser.h"
#include "report/input/run_context_reader.h"
#include "report/input/run_join.h"
#include "report/model/what_was_measured.h"
#include "report/views/measured_table.h"
#include "report/words/report_words.h"
#include "sample_logs.h"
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

// A record file's records and the lines that are none.
struct ReadRecords {
  std::vector<RunContext> runs;
  RecordLines lines;
};
// Reads the bytes as a record file. The reader hands over each good record through the callback as
// it goes, and returns what it noted about the damaged lines once the input ends.
ReadRecords Read(const std::string& bytes) {
  std::istringstream in(bytes);
  ReadRecords read;
  read.lines = ReadRunContexts(in, [&](RunContext&& run) { read.runs.push_back(std::move(run)); });
  return read;
}

TEST(RunContextTest, RecordIsReadWithEveryMember) {
  const ReadRecords contexts = Read(kRecord + "\n");
  ASSERT_EQ(contexts.runs.size(), 1u);
  EXPECT_EQ(contexts.lines.damagedCount, 0);
  const RunContext& c = contexts.runs[0];
  // Lines are counted from 1.
  EXPECT_EQ(c.line, 1);
  EXPECT_EQ(c.kalvor, "1.0.0");
  EXPECT_EQ(Iso8601(c.start), "2026-12-22T10:35:08.920");
  ASSERT_TRUE(c.end);
  EXPECT_EQ(Iso8601(*c.end), "2026-12-22T10:35:45.387");
  EXPECT_EQ(c.model, "/work/sample/gearbox.stp");
  EXPECT_EQ(c.modelSize, 2261920);
  EXPECT_EQ(c.counts[1], 2);
  // True because the record names Kalvor.ini as the place its counts came from.
  EXPECT_TRUE(c.countsFromSettings);
  EXPECT_TRUE(c.failedCalls.empty());
  EXPECT_TRUE(c.logOpened);
  EXPECT_EQ(c.logGiven, 1319);
  // The system's name and version become one text with a comma between them. The host's version is
  // empty in this record, so its text below is the path alone.
  EXPECT_EQ(c.system, "Debian GNU/Linux 12 (bookworm), Linux 6.18.44 x86_64");
  EXPECT_EQ(c.processor, "AMD EPYC, 15 logical processors");
  EXPECT_EQ(c.host, "/work/occthost/kalvor-occt-host");
  EXPECT_EQ(c.renderer, "llvmpipe (LLVM 15.0.6, 256 bits)");
  // No call is listed as failed, no unlisted failures are counted, and the log took all of the
  // 1319 bytes it was given.
  EXPECT_FALSE(Failed(c));
}

// A damaged line costs only itself: the records before and after it are still read, and the
// warning names the line it stands on.
TEST(RunContextTest, DamagedLinesAreWarnedAboutAndSkipped) {
  struct Case {
    const char* name;
    std::string line;
    // Whether the line gives a record. If not, it must be counted as damaged.
    bool read;
  };
  // A version and a valid start are all that a record needs. The start has to be a real time with
  // nothing after it: month 13 and a trailing "Z" are both turned down. The last line passes the
  // length limit by the 13 bytes around its x's.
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
    const ReadRecords contexts = Read(kRecord + "\n\n" + c.line + "\n" + kRecord);
    // The two sound records are there in each case, so a line that is read makes three.
    EXPECT_EQ(contexts.runs.size(), c.read ? 3u : 2u) << c.name;
    EXPECT_EQ(contexts.lines.damagedCount, c.read ? 0 : 1) << c.name;
    if (!c.read) {
      ASSERT_EQ(contexts.lines.damaged.size(), 1u) << c.name;
      EXPECT_EQ(contexts.lines.damaged[0].line, 3) << c.name;
    }
    EXPECT_EQ(contexts.runs.back().line, 4) << c.name;
  }
  // Members of the wrong type read as absent.
  const ReadRecords odd =
      Read(R"({"kalvor":"1.0.0","start":{"iso":"2026-12-22T10:35:08.920"},"model":"x","calls":{},)"
           R"("counts":{"Render":"3"},"adapters":[1,"a"],"log":{"opened":"yes"}})");
  // A member of the wrong type does not make the line damaged. The model is left empty, the count
  // given as a string is no count, and "opened":"yes" does not pass for true. In the adapter list
  // only the 1 is dropped, and "a" stays.
  ASSERT_EQ(odd.runs.size(), 1u);
  EXPECT_EQ(odd.runs[0].model, "");
  EXPECT_EQ(odd.runs[0].counts[1], std::nullopt);
  EXPECT_EQ(odd.runs[0].adapters, std::vector<std::string>{"a"});
  EXPECT_FALSE(odd.runs[0].logOpened);
}

TEST(RunContextTest, TimerStepAndCutHostPathAreRead) {
  // Left without its closing brace, so that each case can add its members before the object is
  // closed.
  const std::string start = R"({"kalvor":"1.0.0","start":{"iso":"2026-12-22T10:35:08.920"})";
  struct Case {
    const char* name;
    std::string members;
    std::optional<double> step;  // seconds
    std::string host;
  };
  // The step is written in milliseconds and read in seconds: 16 becomes 0.016. A step of zero or
  // one given as a string reads as no step. A cut path gets its note only from a true boolean, so
  // a 1 leaves the path as it stands.
  const Case cases[] = {
      {"neither, as older records", "", std::nullopt, ""},
      {"the plug-in's millisecond step",
       R"("timer":{"step_ms":1,"counter":"QueryPerformanceCounter","resolution_ns":100,)"
       R"("frequency_hz":10000000})",
       0.001, ""},
      {"a coarser step", R"("timer":{"step_ms":16})", 0.016, ""},
      {"a step that is no whole number", R"("timer":{"step_ms":"1"})", std::nullopt, ""},
      {"a step of zero", R"("timer":{"step_ms":0})", std::nullopt, ""},
      {"a whole path", R"("host":{"path":"/opt/host","path_cut":false,"version":"12.0"})",
       std::nullopt, "/opt/host, version 12.0"},
      {"a cut path", R"("host":{"path":"/opt/ho","path_cut":true,"version":""})", std::nullopt,
       "/opt/ho… (path cut short in the record)"},
      {"a cut mark that is no boolean", R"("host":{"path":"/opt/ho","path_cut":1})",
       std::nullopt, "/opt/ho"},
  };
  for (const Case& c : cases) {
    // The comma is added only when members follow, since JSON does not allow one before the
    // closing brace.
    const ReadRecords read = Read(start + (c.members.empty() ? "" : "," + c.members) + "}\n");
    ASSERT_EQ(read.runs.size(), 1u) << c.name;
    // An exact comparison of doubles: the reader's conversion has to land on the very value that
    // the literal gives.
    EXPECT_EQ(read.runs[0].timerStep, c.step) << c.name;
    EXPECT_EQ(read.runs[0].host, c.host) << c.name;
  }
}

// FailureText puts the reasons of a failed run into words, and Failed has to agree with it: a run
// has failed exactly when that text is not empty.
TEST(RunContextTest, FailureTextNamesFailedCallsAndLostBytes) {
  struct Case {
    const char* name;
    // Each call is its name, the code it returned and how many times it did so.
    std::vector<FailedCall> calls;
    // Failures the record only counts, without naming the calls.
    std::int64_t unlisted;
    bool opened;
    const char* failure;
    std::int64_t given, accepted;
    const char* reason;  // "" for a run that did not fail
  };
  // A call that failed once is given without a number, one that failed twice with "(2 calls)". The
  // bytes are compared only for a log that was opened: the held log took 0 of 1200, yet the text
  // gives only the reason. Failed calls come before the log's trouble, with a semicolon between
  // them.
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
    // The empty reason of the sound case stands for a run that did not fail.
    EXPECT_EQ(Failed(context), *c.reason != '\0') << c.name;
  }
}

// Three copies of one record are changed so that some rows have one value and others two. A value
// that several runs share must appear once, in the order in which the runs first bring it.
TEST(RunJoinTest, MeasuredTableListsEachDifferentValueOnce) {
  ReadRecords contexts = Read(kRecord + "\n" + kRecord + "\n" + kRecord);
  ASSERT_EQ(contexts.runs.size(), 3u);
  contexts.runs[2].model = "/work/sample/linkage.stp";
  contexts.runs[2].renderer.clear();
  contexts.runs[2].glVersion.clear();
  contexts.runs[1].processor.clear();
  // Built by hand with an empty parsed log, since the table is made from the records. The null
  // stands for a run without a record and adds nothing to any row here: the host row still has a
  // single value.
  const LabelledLog log{"cards",
                        "Kalvor.log",
                        {},
                        {std::make_shared<const RunContext>(contexts.runs[0]), nullptr,
                         std::make_shared<const RunContext>(contexts.runs[1]),
                         std::make_shared<const RunContext>(contexts.runs[2])}};
  const Table table = WhatWasMeasuredTable(log);
  // A member missing from a record is a value of its own. The second record has no processor, so
  // that row ends in "unknown". The third has no renderer, which reads as "no OpenGL context",
  // while its missing OpenGL version is only "unknown".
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
  const Table unrecorded =
      WhatWasMeasuredTable(LabelledLog{"none", "Kalvor.log", {}, {nullptr}});
  // A log in which no run has a record says so in each row, which is not the same as the "unknown"
  // of a record that lacks the member.
  for (size_t i = 0; i < unrecorded.rows; ++i) EXPECT_EQ(unrecorded.row(i)[2].text, "not recorded");
  // The first and third records differ in model and renderer, so they are different groups. The
  // second differs from the first only in its missing processor, and that does not split them. No
  // record at all gives the empty group.
  EXPECT_NE(MeasuredGroup(&contexts.runs[0]), MeasuredGroup(&contexts.runs[2]));
  EXPECT_EQ(MeasuredGroup(&contexts.runs[0]), MeasuredGroup(&contexts.runs[1]));
  EXPECT_EQ(MeasuredGroup(nullptr), "");
}

// The records joined to the runs of one log, in their order.
CRunJoiner Joined(const ParsedLog& log, std::vector<RunContext> records) {
  // The joiner gets the log by pointer, not as a copy, so the callers here keep the log in a local
  // that outlives the joiner.
  CRunJoiner joiner({&log});
  for (RunContext& record : records) joiner.Take(std::move(record));
  return joiner;
}

// The model of each run's joined record, "" for a run without one.
std::vector<std::string> JoinedModels(const CRunJoiner& joiner) {
  std::vector<std::string> models;
  // Runs() has one list for each log, and Joined() above passes a single log, hence the index 0.
  // The record is looked at only after Joined(), because a run without one has no record to read.
  for (const RunJoin& join : joiner.Runs()[0]) models.push_back(join.Joined() ? join.record->model : "");
  return models;
}

// Runs that all start at 14:30:35.120 and end as given.
ParsedLog LogOfRunsEnding(const std::vector<std::string>& ends) {
  std::string bytes;
  for (const std::string& end : ends) {
    std::vector<std::string> lines = ExampleRunLines();
    for (std::string& line : lines) {
      // The size is checked first, as size() - 12 would wrap around to a huge number on a shorter
      // line. Only the end time is replaced, with its milliseconds after a colon as the log writes
      // them: "14:30:42:683" is 12 characters.
      if (line.size() > 12 && line.substr(line.size() - 12) == "14:30:42:683")
        line.replace(line.size() - 12, 12, end);
    }
    bytes += LogBytes(lines);
  }
  return ParseLog(bytes);
}

// A record line of a run that started at 14:30:35.120.
std::string RecordEnding(const std::string& end, const std::string& model, const std::string& log) {
  // The end is given as the record writes it, with a point before the milliseconds, unlike the
  // colon in LogOfRunsEnding. The last argument is the inside of the "log" object, so a case can
  // choose what became of the log.
  return R"({"kalvor":"1.0.0","start":{"iso":"2011-06-09T14:30:35.120"},"end":{"iso":"2011-06-09T)" +
         end + R"("},"model":{"name":")" + model + R"("},"log":{)" + log + "}}\n";
}

TEST(RunJoinTest, RecordsAlikeButForTheirTimesAreKeptOnce) {
  const ParsedLog parsed = LogOfRunsEnding({"14:30:42:683", "14:30:44:001", "14:30:45:002"});
  const std::string sound = R"("opened":true,"given":1200,"accepted":1200)";
  const CRunJoiner joiner =
      Joined(parsed, Read(RecordEnding("14:30:42.683", "A.asm", sound) +
                          RecordEnding("14:30:44.001", "A.asm", sound) +
                          RecordEnding("14:30:45.002", "B.asm", sound))
                         .runs);
  const std::vector<RunJoin>& joins = joiner.Runs()[0];
  ASSERT_EQ(joins.size(), 3u);
  for (const RunJoin& join : joins) ASSERT_TRUE(join.Joined());
  // The same address, not just equal contents: the first two records differ only in end time and
  // line, so one object serves both runs. The third has another model and needs its own.
  EXPECT_EQ(joins[0].record, joins[1].record);
  EXPECT_NE(joins[0].record, joins[2].record);
  // Each run keeps the line of its own record.
  EXPECT_EQ(joins[0].lines[0], 1);
  EXPECT_EQ(joins[1].lines[0], 2);
  EXPECT_EQ(joins[2].lines[0], 3);
  // A join holds a plain pointer. Shared gives the shared pointer that owns the same object, the
  // kind a LabelledLog keeps its records in.
  EXPECT_EQ(joiner.Shared(joins[0].record).get(), joins[0].record);
}

// A record joins a run only if the match is unique in both directions. Start and end must both
// agree, to the millisecond, unless the log lost bytes, and then the start alone decides.
TEST(RunJoinTest, RecordsJoinTheRunOfTheirStartAndEndOrNone) {
  const auto log = LogOfRunsEnding;
  const std::string sound = R"("opened":true,"given":1200,"accepted":1200)";
  const auto record = RecordEnding;
  const struct {
    const char* name;
    std::vector<std::string> ends;  // of the log's runs
    std::string records;
    std::vector<std::string> models;  // joined, by run
    // Records that fit no run. One that fits too many runs, or shares its run with another record,
    // is not joined but is not counted here either.
    std::int64_t unmatched;
  } cases[] = {
      {"one millisecond, told apart by the end, records in the other order",
       {"14:30:42:683", "14:30:44:001"},
       record("14:30:44.001", "B.asm", sound) + record("14:30:42.683", "A.asm", sound),
       {"A.asm", "B.asm"},
       0},
      {"two runs alike: one record matches both",
       {"14:30:42:683", "14:30:42:683"},
       record("14:30:42.683", "A.asm", sound),
       {"", ""},
       0},
      {"two records of one run",
       {"14:30:42:683"},
       record("14:30:42.683", "A.asm", sound) + record("14:30:42.683", "B.asm", sound),
       {""},
       0},
      {"another end", {"14:30:42:683"}, record("14:30:42.684", "A.asm", sound), {""}, 1},
      {"a run the log never took, started with the one it holds",
       {"14:30:42:683"},
       record("14:30:42.683", "B.asm", R"("opened":false,"failure":"held","given":1200)"),
       {""},
       1},
      {"bytes the log lost: the start alone",
       {"14:30:40:277"},
       record("14:30:42.683", "A.asm", R"("opened":true,"given":1200,"accepted":900)"),
       {"A.asm"},
       0},
  };
  // In the ambiguous cases the model stays empty with 0 unmatched, while an end that is off by one
  // millisecond gives 1. A record whose log was never opened is unmatched even though its times
  // fit the run. With 900 of 1200 bytes taken, the log's last time is 14:30:40:277 and not the
  // record's 14:30:42.683, and the two are still joined.
  for (const auto& c : cases) {
    const ParsedLog parsed = log(c.ends);
    // Makes sure that the changed lines were still read as separate runs, since otherwise the
    // joins would be compared against the wrong log.
    ASSERT_EQ(parsed.runs.size(), c.ends.size()) << c.name;
    const CRunJoiner joiner = Joined(parsed, Read(c.records).runs);
    EXPECT_EQ(JoinedModels(joiner), c.models) << c.name;
    EXPECT_EQ(joiner.UnmatchedCount(), c.unmatched) << c.name;
  }
}

// A record file can be far longer than its log. The joiner counts all the records that fit no run
// but keeps only the first few of them, so they do not pile up in memory.
TEST(RunJoinTest, KeepsAtMostOneRecordPerRunAndTheFirstUnmatchedOnly) {
  const ParsedLog log = ParseLog(LogBytes(ExampleRunLines()));
  CRunJoiner joiner({&log});
  const std::string matching =
      R"({"kalvor":"1.0.0","start":{"iso":"2011-06-09T14:30:35.120"},"end":{"iso":"2011-06-09T14:30:42.683"},"log":{"opened":true}})";
  joiner.Take(std::move(Read(matching).runs[0]));
  for (int i = 0; i < 5000; ++i) {
    RunContext other = Read(matching).runs[0];
    // One minute later than the log's only run, so none of these records can match it.
    other.start.minute = 31;
    other.line = i + 2;
    joiner.Take(std::move(other));
  }
  EXPECT_TRUE(joiner.Runs()[0][0].Joined());
  EXPECT_EQ(joiner.UnmatchedCount(), 5000);
  ASSERT_EQ(joiner.Unmatched().size(), kShownRecordWarnings);
  // Those kept are the first that came, not the last.
  EXPECT_EQ(joiner.Unmatched()[0].record.line, 2);
}

// Runs of the built plug-in in the stand-in host: a log and a record as the
// plug-in writes them.
class RunJoinRunTest : public ::testing::Test {
 protected:
  // Each call runs the host in the same directory, so the runs of one test gather in one log and
  // one record file, in the order of the calls.
  void Run(std::vector<std::string> args) {
    HostOptions options;
    options.args = args;
    RunStandin(m_dir.Path().string(), options);
  }
  ParsedLog Log() const { return ParseLog(ReadFileBytes(m_dir.File("Kalvor.log"))); }
  ReadRecords Records() const { return Read(ReadFileBytes(m_dir.File("Kalvor.runs.jsonl"))); }
  // GoogleTest makes a new fixture object for each test, so no test sees the files of another.
  CTempDir m_dir;
};

TEST_F(RunJoinRunTest, EachRunIsJoinedToItsOwnRecord) {
  WriteFileBytes(m_dir.File("gearbox.stp"), "g");
  WriteFileBytes(m_dir.File("linkage.stp"), "l");
  Run({"--file", m_dir.File("gearbox.stp")});
  // Makes the host's calls return 5. The run still writes its log and its record, and the failures
  // turn up in the record.
  Run({"--call-code", "5", "--file", m_dir.File("gearbox.stp")});
  Run({"--file", m_dir.File("linkage.stp")});
  // A run without a record, between them.
  WriteFileBytes(m_dir.File("Kalvor.ini"), "[Options]\nContext=0\n");
  // The settings file is written only now, so Context=0 affects this run alone: it adds to the log
  // but not to the record file, which gives four runs and three records.
  Run({"--file", m_dir.File("linkage.stp")});
  const ParsedLog log = Log();
  const ReadRecords records = Records();
  ASSERT_EQ(log.runs.size(), 4u);
  ASSERT_EQ(records.runs.size(), 3u);
  EXPECT_EQ(records.lines.damagedCount, 0);
  const CRunJoiner joiner = Joined(log, records.runs);
  const std::vector<RunJoin>& joins = joiner.Runs()[0];
  ASSERT_EQ(joins.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(joins[i].Joined()) << i;
    // The only run without a record is the last, so run i and record i belong together for the
    // first three.
    EXPECT_EQ(joins[i].lines[0], records.runs[i].line) << i;
  }
  // Zero matches tells a run that has no record from one that stayed unjoined because several
  // records fit it.
  EXPECT_EQ(joins[3].matches, 0);
  EXPECT_EQ(joiner.UnmatchedCount(), 0);

  EXPECT_FALSE(Failed(*joins[0].record));
  // The calls are named in the order in which they failed, and the rotation that failed twice is
  // named once with its number.
  EXPECT_EQ(FailureText(*joins[1].record),
            "host calls failed: UF_PART_open returned 5, UF_VIEW_zoom_view returned 5, "
            "UF_VIEW_rotate_view returned 5 (2 calls), UF_VIEW_set_visualization returned 5");
  // The two models are two groups.
  EXPECT_EQ(MeasuredGroup(&*joins[0].record), MeasuredGroup(&*joins[1].record));
  // The second run stays in the first one's group above although its calls failed: the group says
  // what was measured, not how the run went. The third run has another model and so another group.
  EXPECT_NE(MeasuredGroup(&*joins[0].record), MeasuredGroup(&*joins[2].record));
}

TEST_F(RunJoinRunTest, RecordOfARunTheLogLacksIsLeftUnmatched) {
  Run({"--file", m_dir.File("gearbox.stp")});
  // The next run's log cannot be opened: only its record holds it.
  const std::string log = ReadFileBytes(m_dir.File("Kalvor.log"));
  std::filesystem::remove(m_dir.File("Kalvor.log"));
  // A directory under the log's name keeps the plug-in from opening its log there, while the
  // record file beside it can still be written.
  std::filesystem::create_directory(m_dir.File("Kalvor.log"));
  Run({"--file", m_dir.File("gearbox.stp")});
  // The directory has to go before the saved log can be put back under the same name. The log then
  // holds the first run only, while the record file holds both.
  std::filesystem::remove(m_dir.File("Kalvor.log"));
  WriteFileBytes(m_dir.File("Kalvor.log"), log);
  const ReadRecords records = Records();
  ASSERT_EQ(records.runs.size(), 2u);
  const ParsedLog parsed = Log();
  const CRunJoiner joiner = Joined(parsed, records.runs);
  ASSERT_EQ(joiner.Runs()[0].size(), 1u);
  EXPECT_TRUE(joiner.Runs()[0][0].Joined());
  // The second record is left over because no run in the log has its times and its log was never
  // opened. It is an ASSERT because the lines below read the first unmatched record.
  ASSERT_EQ(joiner.UnmatchedCount(), 1);
  EXPECT_EQ(joiner.Unmatched()[0].record.line, 2);
  EXPECT_EQ(FailureText(joiner.Unmatched()[0].record), "Kalvor.log could not be written");
}

}  // namespace
}  // namespace kalvor
