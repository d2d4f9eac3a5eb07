// The run record's parts: the JSON line, the tally of failed calls, the
// log's account of its bytes and the note of a lost run.
#include "bench/run_record.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/json_line.h"
#include "bench/log_note.h"
#include "files/ini_file.h"
#include "support/cp1251_text.h"
#include "support/temp_dir.h"

namespace kalvor {
namespace {

using nlohmann::json;

// UTF-8 as the system's narrow text, in which the host names files: the
// ANSI code page on Windows, UTF-8 elsewhere. False where it cannot be held.
bool SystemText(const std::string& utf8, std::string* text) {
#if defined(_WIN32)
  // Both buffers are fixed in size: a name that outgrows either one makes its conversion return 0,
  // and the result is then false rather than a cut name.
  wchar_t wide[512];
  char narrow[1024];
  BOOL lost = FALSE;
  // The length -1 takes the terminating null along, so a success returns at least 1 and 0 can only
  // mean failure. The flag makes ill-formed UTF-8 fail too.
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, wide, 512);
  // Without WC_NO_BEST_FIT_CHARS a letter missing from the code page could become a similar one
  // unnoticed. With it the default character is used, and lost is set.
  const int length = units == 0 ? 0
                                : WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1,
                                                      narrow, sizeof narrow, nullptr, &lost);
  if (length == 0 || lost) return false;
  *text = narrow;
#else
  *text = utf8;
#endif
  return true;
}

// A line built by the test's steps, as text; "" when Finish refused it.
template <typename Steps>
std::string Line(size_t size, Steps steps) {
  // The buffer holds exactly size bytes, so a case can set the room to the byte. Finish's length
  // takes in the closing line feed and is 0 for a refused line.
  std::vector<char> buffer(size);
  CJsonLine line(buffer.data(), size);
  steps(line);
  const size_t length = line.Finish();
  return std::string(buffer.data(), length);
}

TEST(JsonLineTest, StringsAreEscapedAndAlwaysValidUtf8) {
  struct Case {
    const char* name;
    std::string text;
    std::string written;  // the JSON string, quotes included
  };
  const Case cases[] = {
      {"plain", "llvmpipe (LLVM 15.0.6, 256 bits)", "\"llvmpipe (LLVM 15.0.6, 256 bits)\""},
      {"quote and backslash", "C:\\Мои \"тесты\"", "\"C:\\\\Мои \\\"тесты\\\"\""},
      {"control characters", "a\tb\nc\x1b\x7f", "\"a\\u0009b\\u000ac\\u001b\\u007f\""},
      {"a lone continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
      {"a Windows-1251 byte", "\xcc\xee", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"a cut sequence at the end", "ab\xD0", "\"ab\xEF\xBF\xBD\""},
      {"an overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    const std::string line = Line(256, [&](CJsonLine& l) { l.String(nullptr, c.text.c_str()); });
    EXPECT_EQ(line, c.written + "\n") << c.name;
    // The parser is a second judge: it throws on ill-formed UTF-8 and on raw control characters,
    // so a mistake shared by the writer and the table still shows.
    EXPECT_NO_THROW(json::parse(line)) << c.name;
  }
}

// INT64_MIN has no positive counterpart, so a writer that negated it before printing the digits
// would overflow.
TEST(JsonLineTest, ValuesNestAndIntegersKeepTheirExtremes) {
  const std::string line = Line(256, [](CJsonLine& l) {
    l.BeginObject(nullptr);
    l.Integer("least", INT64_MIN);
    l.Integer("most", INT64_MAX);
    l.Integer("zero", 0);
    l.BeginArray("list");
    l.Boolean(nullptr, true);
    l.Null(nullptr);
    l.BeginObject(nullptr);
    l.EndObject();
    l.EndArray();
    l.BeginArray("empty");
    l.EndArray();
    l.EndObject();
  });
  EXPECT_EQ(line,
            "{\"least\":-9223372036854775808,\"most\":9223372036854775807,\"zero\":0,"
            "\"list\":[true,null,{}],\"empty\":[]}\n");
}

TEST(JsonLineTest, LineThatIsCutOrUnbalancedIsRefused) {
  const std::string text(40, 'x');
  struct Case {
    const char* name;
    size_t size;
    void (*steps)(CJsonLine&, const std::string&);
  };
  const Case cases[] = {
      // 40 letters, two quotes and the line feed are 43 bytes.
      {"one byte short", 42,
       [](CJsonLine& l, const std::string& t) { l.String(nullptr, t.c_str()); }},
      {"an object left open", 256,
       [](CJsonLine& l, const std::string&) { l.BeginObject(nullptr); }},
      {"more ends than begins", 256, [](CJsonLine& l, const std::string&) { l.EndArray(); }},
      {"too deep", 256,
       [](CJsonLine& l, const std::string&) {
         // Counting up to and including kMaxDepth opens one array more than the limit, and the
         // next loop closes as many. The ends balance, so only the depth can cause the refusal.
         for (int i = 0; i <= CJsonLine::kMaxDepth; ++i) l.BeginArray(nullptr);
         for (int i = 0; i <= CJsonLine::kMaxDepth; ++i) l.EndArray();
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Line(c.size, [&](CJsonLine& l) { c.steps(l, text); }), "") << c.name;
  }
  // The counterpart of the first case: with one byte more the same line is taken whole, so a
  // buffer filled to its last byte is no error.
  EXPECT_EQ(Line(43, [&](CJsonLine& l) { l.String(nullptr, text.c_str()); }), "\"" + text + "\"\n");
}

// An entry stands for a pair of call and code. A known pair raises its count, a new one takes the
// next entry, and once kMaxEntries are taken a new pair only raises Unlisted().
TEST(CallFailuresTest, EachCallAndCodeIsCountedOnceAndTheRestBeyondTheEntries) {
  CCallFailures failures;
  // Code 0 leaves no entry: five calls of Add give three entries, because the pair with code 5
  // also comes twice.
  failures.Add("UF_VIEW_rotate_view", 0);
  failures.Add("UF_VIEW_rotate_view", 5);
  failures.Add("UF_PART_open", 5);
  failures.Add("UF_VIEW_rotate_view", 5);
  failures.Add("UF_VIEW_rotate_view", -1);
  ASSERT_EQ(failures.EntryCount(), 3);
  const CallFailure expected[] = {
      {"UF_VIEW_rotate_view", 5, 2}, {"UF_PART_open", 5, 1}, {"UF_VIEW_rotate_view", -1, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(failures.Entry(i).call, expected[i].call) << i;
    EXPECT_EQ(failures.Entry(i).code, expected[i].code) << i;
    EXPECT_EQ(failures.Entry(i).count, expected[i].count) << i;
  }
  // Three entries are already taken, so the last three of these kMaxEntries new pairs find no
  // room. They are the 3 expected of Unlisted().
  for (int code = 100; code < 100 + CCallFailures::kMaxEntries; ++code) {
    failures.Add("UF_DISP_regenerate_display", code);
  }
  EXPECT_EQ(failures.EntryCount(), CCallFailures::kMaxEntries);
  EXPECT_EQ(failures.Unlisted(), 3);
  failures.Add("UF_PART_open", 5);
  EXPECT_EQ(failures.Entry(1).count, 2);
  EXPECT_EQ(failures.Unlisted(), 3);
}

TEST(LostLogNoteTest, SaysWhyTheRunDidNotReachTheLog) {
  struct Case {
    const char* name;
    LogAccount log;
    const char* note;  // UTF-8; null for none
  };
  // Each account gives opened, failure, given, accepted, timestamps, first and last. In the last
  // case the file did open, and only 1100 bytes accepted of 1200 given show the loss.
  const Case cases[] = {
      {"all written", {true, kFileOpened, 1200, 1200, 9, {}, {}}, nullptr},
      {"held by another program",
       {false, kFileHeldElsewhere, 1200, 0, 9, {}, {}},
       "Результаты этого теста не сохранены в Kalvor.log: файл занят другой программой"},
      {"not writable",
       {false, kFileNotWritable, 1200, 0, 9, {}, {}},
       "Результаты этого теста не сохранены в Kalvor.log: в файл нельзя записать"},
      {"a chunk lost",
       {true, kFileOpened, 1200, 1100, 9, {}, {}},
       "Результаты этого теста сохранены в Kalvor.log не полностью: запись в файл не удалась"},
  };
  for (const Case& c : cases) {
    const char* note = LostLogNote(c.log);
    if (c.note == nullptr) {
      EXPECT_EQ(note, nullptr) << c.name;
    } else {
      // ASSERT rather than EXPECT, because the comparison with a std::string below must not be
      // reached with a null pointer.
      ASSERT_NE(note, nullptr) << c.name;
      EXPECT_EQ(note, ToCp1251(c.note)) << c.name;
    }
  }
}

// The log's Open takes no path, so the tests count on Kalvor.log landing in m_dir's folder. As a
// fixture member, m_dir exists before a test opens its log and outlives that log.
class LogAccountTest : public ::testing::Test {
 protected:
  std::string LogBytes() const { return ReadFileBytes(m_dir.File("Kalvor.log")); }
  CTempDir m_dir;
};

TEST_F(LogAccountTest, FlushWritesThePendingBytesAndCloseNothingMore) {
  CLogFile log;
  log.Open();
  // The log puts a line break before the text, so it is given 2 + 120 = 122 bytes. A full 100
  // reach the file at once, and 22 wait for Flush.
  log.Write(std::string(120, 'x').c_str());
  EXPECT_EQ(LogBytes().size(), 100u);
  log.Flush();
  EXPECT_EQ(LogBytes(), "\r\n" + std::string(120, 'x'));
  // Nothing is pending any more, so neither a second Flush nor Close may write the tail again.
  log.Flush();
  log.Close();
  EXPECT_EQ(LogBytes(), "\r\n" + std::string(120, 'x'));
  EXPECT_TRUE(log.Account().opened);
  EXPECT_EQ(log.Account().given, 122);
  EXPECT_EQ(log.Account().accepted, 122);
}

TEST_F(LogAccountTest, TimestampsKeepTheFirstAndTheLast) {
  CLogFile log;
  log.Open();
  EXPECT_EQ(log.Account().timestamps, 0);
  log.WriteEvent("a");
  // After one event the last timestamp is also the first. It is copied here because the next
  // events replace it.
  const LocalTime first = log.Account().last;
  log.WriteEvent("b");
  log.WriteEvent("c");
  log.Close();
  EXPECT_EQ(log.Account().timestamps, 3);
  const LocalTime& kept = log.Account().first;
  EXPECT_EQ(std::vector<int>({kept.year, kept.month, kept.day, kept.hour, kept.minute, kept.second,
                              kept.millisecond}),
            std::vector<int>({first.year, first.month, first.day, first.hour, first.minute,
                              first.second, first.millisecond}));
  // The last timestamp's text is the one the log holds last.
  char text[kTimestampSize];
  FormatTimestamp(log.Account().last, text);
  const std::string bytes = LogBytes();
  const std::string tail = "\r\n" + std::string(text) + "\r\nc";
  // With a shorter file the subtraction below would wrap around and substr would throw, so the
  // test stops here instead.
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
}

TEST_F(LogAccountTest, LogThatCannotBeOpenedAccountsEveryByteAsLost) {
  // A folder under the log's name makes the opening fail without relying on permissions, which a
  // privileged user would pass.
  std::filesystem::create_directory(m_dir.File("Kalvor.log"));
  CLogFile log;
  log.Open();
  log.Write("abc");
  log.Flush();
  log.Close();
  EXPECT_FALSE(log.Account().opened);
  EXPECT_EQ(log.Account().failure, kFileNotWritable);
  // Bytes count as given even when no file takes them: 2 for the line break and 3 for the text.
  // Flush and Close add none.
  EXPECT_EQ(log.Account().given, 5);
  EXPECT_EQ(log.Account().accepted, 0);
}

#if !defined(_WIN32)
TEST_F(LogAccountTest, WritesPastTheFileSizeLimitCountOnlyWhatTheFileTook) {
  rlimit previous;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limited = previous;
  // Only the soft limit is lowered. With the hard limit unchanged, the process may raise the soft
  // one again afterwards.
  limited.rlim_cur = 150;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  CLogFile log;
  log.Open();
  // With the line break 252 bytes are given, in pieces of 100 as the Flush test shows. The first
  // piece fits under 150 and the second only by half, so 150 are accepted.
  log.Write(std::string(250, 'x').c_str());
  log.Flush();
  log.Close();
  // The limit holds for the whole process, so it is lifted before the checks. No ASSERT stands
  // between setting and restoring it, since a failed one would return early and leave it in place.
  setrlimit(RLIMIT_FSIZE, &previous);
  EXPECT_EQ(LogBytes().size(), 150u);
  EXPECT_EQ(log.Account().given, 252);
  EXPECT_EQ(log.Account().accepted, 150);
}
#endif

TEST(RecordSettingTest, ContextZeroTurnsTheRecordOff) {
  struct Case {
    const char* name;
    const char* ini;  // null for no settings file
    bool wanted;
  };
  // An empty value counts as a missing key and keeps the record on, while a word reads as 0 and
  // turns it off.
  const Case cases[] = {
      {"no settings file", nullptr, true},
      {"no Context key", "[Options]\nRender=3\n", true},
      {"Context=0", "[Options]\nContext=0\n", false},
      {"Context=1", "[Options]\nContext=1\n", true},
      {"an empty value", "[Options]\nContext=\n", true},
      {"in another section", "[Other]\nContext=0\n", true},
      // Read as a count is: a value without a number reads as 0.
      {"a word", "[Options]\nContext=off\n", false},
  };
  for (const Case& c : cases) {
    CTempDir dir;
    if (c.ini != nullptr) WriteFileBytes(dir.File("Kalvor.ini"), c.ini);
    CIniFile settings;
    // Opened by its bare name, so the case depends on dir being the current folder.
    settings.Open("Kalvor.ini");
    EXPECT_EQ(RecordWanted(settings), c.wanted) << c.name;
  }
}

// The facts of a run, with every text at its longest where the test asks.
struct RecordFixture {
  // run keeps the addresses of failures and log, so a test may change either one later and
  // Record() sees it. A copy of the fixture would still point into the original.
  CCallFailures failures;
  // The times run from year to millisecond, with years counted from 1900 and months from 0: 111,
  // 5, 9 is 9 June 2011.
  LogAccount log = {
      true, kFileOpened, 1234, 1234, 9, {111, 5, 9, 14, 30, 5, 120}, {111, 5, 9, 14, 30, 42, 7}};
  RunFacts run = {"", {5, 3, 5}, true, &failures, &log};
  RunSurroundings around = {};
  std::string name;

  RecordFixture() {
    around.version = "1.2.3";
    around.modelFound = true;
    around.model = {123456, {124, 0, 31, 23, 59, 58, 0}};
    std::snprintf(around.machine.system, sizeof around.machine.system, "Debian GNU/Linux 12");
    std::snprintf(around.machine.systemVersion, sizeof around.machine.systemVersion, "Linux 6.1");
    std::snprintf(around.machine.processor, sizeof around.machine.processor, "AMD EPYC");
    around.machine.logicalProcessors = 15;
    around.machine.memory = 25272983552ull;
    around.machine.adapterCount = 2;
    std::snprintf(around.machine.adapters[0], sizeof around.machine.adapters[0],
                  "PCI 0x1af4:0x1050 virtio-pci");
    std::snprintf(around.machine.adapters[1], sizeof around.machine.adapters[1], "second");
    std::snprintf(around.machine.hostPath, sizeof around.machine.hostPath, "/opt/host/bin/host");
    std::snprintf(around.machine.machineName, sizeof around.machine.machineName, "ws-042");
    std::snprintf(around.machine.machineId, sizeof around.machine.machineId,
                  "0f6c1d2e3a4b5c6d7e8f90a1b2c3d4e5");
    std::snprintf(around.machine.driverVersion, sizeof around.machine.driverVersion,
                  "31.0.15.3742");
    std::snprintf(around.machine.driverDate, sizeof around.machine.driverDate, "9-20-2023");
    around.opengl.current = true;
    std::snprintf(around.opengl.renderer, sizeof around.opengl.renderer,
                  "llvmpipe (LLVM 15.0.6, 256 bits)");
    std::snprintf(around.opengl.vendor, sizeof around.opengl.vendor, "Mesa");
    std::snprintf(around.opengl.version, sizeof around.opengl.version,
                  "4.5 (Compatibility Profile) Mesa 22.3.6");
    // The frequency of 0 stands for an unknown one, which the record writes as null.
    around.timer = {"CLOCK_MONOTONIC", 1, 0};
    name = "/models/gearbox.stp";
    // modelName borrows the characters of name, so a test that assigns name must set the pointer
    // again.
    run.modelName = name.c_str();
  }

  // Formats afresh at each call, so a test can change a fact and call it again. The line feed may
  // come only once, at the very end, or the record would spread over several lines.
  json Record() const {
    char line[32 * 1024];
    const size_t length = FormatRunRecord(run, around, line, sizeof line);
    EXPECT_GT(length, 0u);
    EXPECT_EQ(line[length - 1], '\n');
    EXPECT_EQ(std::string(line, length).find('\n'), length - 1);
    return json::parse(std::string(line, length));
  }
};

TEST(RunRecordTest, RecordSaysWhatWasMeasured) {
  RecordFixture f;
  f.failures.Add("UF_VIEW_rotate_view", 5);
  f.failures.Add("UF_VIEW_rotate_view", 5);
  // Parsed values are compared, so the order of the keys does not matter. The text form leaves
  // numbers unpadded, 14:30:42:7, where the ISO form has 14:30:42.007.
  const json expected = json::parse(R"json({
    "kalvor": "1.2.3",
    "start": {"text": "Запись : Дата:9/6/2011 Время: 14:30:5:120", "iso": "2011-06-09T14:30:05.120"},
    "end": {"text": "Запись : Дата:9/6/2011 Время: 14:30:42:7", "iso": "2011-06-09T14:30:42.007"},
    "model": {"name": "/models/gearbox.stp", "size": 123456, "modified": "2024-01-31T23:59:58Z"},
    "counts": {"RotateEdge": 5, "Render": 3, "RotateSolid": 5, "from": "Kalvor.ini"},
    "calls": [{"call": "UF_VIEW_rotate_view", "code": 5, "count": 2}],
    "unlistedCallFailures": 0,
    "log": {"opened": true, "given": 1234, "accepted": 1234},
    "timer": {"step_ms": 1, "counter": "CLOCK_MONOTONIC", "resolution_ns": 1, "frequency_hz": null},
    "system": {"name": "Debian GNU/Linux 12", "version": "Linux 6.1"},
    "processor": {"model": "AMD EPYC", "logical": 15},
    "memory": 25272983552,
    "adapters": ["PCI 0x1af4:0x1050 virtio-pci", "second"],
    "host": {"path": "/opt/host/bin/host", "path_cut": false, "version": ""},
    "machine": {"name": "ws-042", "id": "0f6c1d2e3a4b5c6d7e8f90a1b2c3d4e5"},
    "driver": {"version": "31.0.15.3742", "date": "9-20-2023"},
    "opengl": {"renderer": "llvmpipe (LLVM 15.0.6, 256 bits)", "vendor": "Mesa",
               "version": "4.5 (Compatibility Profile) Mesa 22.3.6"}
  })json");
  EXPECT_EQ(f.Record(), expected);
}

TEST(RunRecordTest, WhatIsUnknownIsNull) {
  RecordFixture f;
  // The fifth value is the number of timestamps; with none taken, start and end have no time to
  // give.
  f.log = {false, kFileHeldElsewhere, 1234, 0, 0, {}, {}};
  f.around.modelFound = false;
  f.around.opengl.current = false;
  f.run.countsFromSettings = false;
  const json record = f.Record();
  EXPECT_EQ(record["start"], nullptr);
  EXPECT_EQ(record["end"], nullptr);
  EXPECT_EQ(record["model"], json::parse(R"({"name": "/models/gearbox.stp", "size": null,
                                             "modified": null})"));
  EXPECT_EQ(record["opengl"], nullptr);
  EXPECT_EQ(record["counts"]["from"], "defaults");
  // record was made before this change, so only the next Record() call shows it. The step stays 1
  // ms even when the counter is unknown.
  f.around.timer = {};
  EXPECT_EQ(f.Record()["timer"], json::parse(R"({"step_ms": 1, "counter": null,
                                                  "resolution_ns": null, "frequency_hz": null})"));
  EXPECT_EQ(record["log"],
            json::parse(R"({"opened": false, "failure": "held", "given": 1234, "accepted": 0})"));
}

TEST(RunRecordTest, LongestTextsStillFitTheRecord) {
  RecordFixture f;
  // Every text at its longest, of characters that escape to six bytes each.
  const auto fill = [](char* text, size_t size) {
    std::memset(text, '\x01', size - 1);
    text[size - 1] = '\0';
  };
  MachineFacts& m = f.around.machine;
  // Inside the loop text is a pointer, whose sizeof is not that of the array, so the size comes
  // from one member. Each array listed must be as large as m.system.
  for (char* text : {m.system, m.systemVersion, m.processor, m.adapters[0], m.adapters[1],
                     m.adapters[2], m.adapters[3], m.hostVersion}) {
    fill(text, sizeof m.system);
  }
  fill(m.hostPath, sizeof m.hostPath);
  fill(m.machineName, sizeof m.machineName);
  for (char* text : {m.machineId, m.driverVersion}) fill(text, sizeof m.machineId);
  fill(m.driverDate, sizeof m.driverDate);
  m.adapterCount = MachineFacts::kMaxAdapters;
  for (char* text : {f.around.opengl.renderer, f.around.opengl.vendor, f.around.opengl.version}) {
    fill(text, sizeof f.around.opengl.renderer);
  }
  f.name = std::string(254, '\xff');
  f.run.modelName = f.name.c_str();
  // Starts at 1 because code 0 makes no entry; these codes then take up all the entries.
  for (int code = 1; code <= CCallFailures::kMaxEntries; ++code) {
    f.failures.Add("UF_DISP_regenerate_display", code);
  }
  const json record = f.Record();
  // Where the system's text is UTF-8 each byte is not well-formed; in
  // Windows-1251 it is a letter of two bytes.
#if defined(_WIN32)
  const std::string letter = GetACP() == 1251 ? "я" : "";
#else
  const std::string letter = "\xEF\xBF\xBD";
#endif
  std::string name;
  for (int i = 0; i < 254; ++i) name += letter;
  // On a Windows code page other than 1251 the expected name is not worked out, and the check is
  // left out.
  if (!letter.empty()) {
    EXPECT_EQ(record["model"]["name"], name);
  }
  EXPECT_EQ(record["calls"].size(), static_cast<size_t>(CCallFailures::kMaxEntries));
  EXPECT_EQ(record["host"]["path"], std::string(sizeof m.hostPath - 1, '\x01'));
  EXPECT_EQ(record["machine"]["name"], std::string(sizeof m.machineName - 1, '\x01'));
  EXPECT_EQ(record["driver"]["date"], std::string(sizeof m.driverDate - 1, '\x01'));
}

TEST(RunRecordTest, ModelNameIsReadInTheSystemsText) {
  struct Case {
    const char* name;
    std::string utf8;  // the chosen file's name, as the record holds it
  };
  const Case cases[] = {
      {"Latin letters", "/models/gearbox.stp"},
      {"Cyrillic letters", "/home/инженер/модели/модель.asm"},
      {"a blank and Cyrillic at the end", "C:\\Сборки\\Редуктор 2.prt"},
  };
  for (const Case& c : cases) {
    std::string system;
    if (!SystemText(c.utf8, &system)) continue;  // a code page without the letters
    RecordFixture f;
    f.name = system;
    f.run.modelName = f.name.c_str();
    // SystemText took the name out of UTF-8, and the record must bring it back unchanged.
    EXPECT_EQ(f.Record()["model"]["name"], c.utf8) << c.name;
  }
}

TEST(RunRecordTest, HostPathThatWasCutSaysSo) {
  for (const bool cut : {false, true}) {
    RecordFixture f;
    f.around.machine.hostPathCut = cut;
    EXPECT_EQ(f.Record()["host"]["path_cut"], cut) << cut;
  }
}

}  // namespace
}  // namespace kalvor
