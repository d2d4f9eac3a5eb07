// The run record of whole runs: the stand-in host loads the built plug-in
// in a fresh folder, and the record beside the log says what the run did.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "kalvor_version.h"
#include "support/host_process.h"
#include "support/log_check.h"
#include "support/standin_run_test.h"
#include "support/temp_dir.h"
#include "support/unusable_files.h"
#include "text/cp1251.h"

using namespace kalvor;

namespace {

using nlohmann::json;

const std::string kMissingAssembly = "/models/gearbox.stp";

class RunRecordRunTest : public CStandinRunTest {
 protected:
  std::string RecordBytes() const { return ReadFileBytes(m_dir.File("Kalvor.runs.jsonl")); }
  // The record's lines, each parsed.
  std::vector<json> Records() const {
    std::vector<json> records;
    for (const std::string& line : TextLines(RecordBytes())) records.push_back(json::parse(line));
    return records;
  }
};

// The texts of the log's timestamp records, in UTF-8, in order.
std::vector<std::string> Timestamps(const std::string& log) {
  std::vector<std::string> stamps;
  for (const std::string& line : TextLines(log)) {
    const std::string text = kalvor::Cp1251ToUtf8(line.c_str());
    if (text.rfind("Запись : ", 0) == 0) stamps.push_back(text);
  }
  return stamps;
}

TEST_F(RunRecordRunTest, RecordSaysWhatTheRunMeasured) {
  Settings("[Options]\nRotateEdge=3\nRender=2\n");
  const std::string model = m_dir.File("gear box.stp");
  WriteFileBytes(model, std::string(1234, 'm'));
  const HostRun run = Run({"--file", model});
  ASSERT_EQ(run.exitCode, 0);
  const std::vector<json> records = Records();
  ASSERT_EQ(records.size(), 1u);
  const json& record = records[0];

  EXPECT_EQ(record["kalvor"], KALVOR_VERSION);
  const std::vector<std::string> stamps = Timestamps(Log());
  ASSERT_FALSE(stamps.empty());
  EXPECT_EQ(record["start"]["text"], stamps.front());
  EXPECT_EQ(record["end"]["text"], stamps.back());
  for (const char* key : {"start", "end"}) {
    EXPECT_TRUE(std::regex_match(record[key]["iso"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})")))
        << record[key]["iso"];
  }
  EXPECT_EQ(record["model"]["name"], model);
  EXPECT_EQ(record["model"]["size"], 1234);
  EXPECT_TRUE(std::regex_match(record["model"]["modified"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
  EXPECT_EQ(
      record["counts"],
      json::parse(R"({"RotateEdge": 3, "Render": 2, "RotateSolid": 1, "from": "Kalvor.ini"})"));
  EXPECT_EQ(record["calls"], json::array());
  const long long logSize = static_cast<long long>(Log().size());
  EXPECT_EQ(record["log"], json({{"opened", true}, {"given", logSize}, {"accepted", logSize}}));
  EXPECT_NE(record["system"]["name"], "");
  EXPECT_NE(record["system"]["version"], "");
  EXPECT_GT(record["processor"]["logical"].get<int>(), 0);
  EXPECT_GT(record["memory"].get<long long>(), 0);
  EXPECT_EQ(std::filesystem::path(record["host"]["path"].get<std::string>()).filename(),
            std::filesystem::path(KALVOR_STANDIN_PATH).filename());
  // The stand-in draws nothing: no OpenGL context is current.
  EXPECT_EQ(record["opengl"], nullptr);
}

TEST_F(RunRecordRunTest, FailedTimedCallsAreListedWithTheirCodeAndCount) {
  const HostRun run = Run({"--call-code", "5", "--file", kMissingAssembly});
  EXPECT_EQ(run.exitCode, 1);
  const std::vector<json> records = Records();
  ASSERT_EQ(records.size(), 1u);
  // The file box and the reading of the visualization are not timed.
  EXPECT_EQ(records[0]["calls"], json::parse(R"([
    {"call": "UF_PART_open", "code": 5, "count": 1},
    {"call": "UF_VIEW_zoom_view", "code": 5, "count": 1},
    {"call": "UF_VIEW_rotate_view", "code": 5, "count": 2},
    {"call": "UF_VIEW_set_visualization", "code": 5, "count": 1}])"));
  EXPECT_EQ(records[0]["model"]["size"], nullptr);
  EXPECT_EQ(records[0]["counts"]["from"], "defaults");
  // The run went on as ever.
  EXPECT_EQ(CompareRunRecords(Log(), {1, 1, 1}, TimesFromTrace(run.trace, 1)), "");
}

TEST_F(RunRecordRunTest, EachRunAppendsOneLine) {
  const std::string before = "{\"earlier\": true}\n";
  WriteFileBytes(m_dir.File("Kalvor.runs.jsonl"), before);
  Run({"--file", kMissingAssembly});
  Run({"--file", kMissingAssembly});
  const std::string bytes = RecordBytes();
  EXPECT_EQ(bytes.substr(0, before.size()), before);
  const std::vector<json> records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1]["model"]["name"], kMissingAssembly);
  EXPECT_EQ(records[2]["model"]["name"], kMissingAssembly);
}

// A record cut short before (a full disk, a file-size limit) spoils only
// itself: the next one starts on a line of its own.
TEST_F(RunRecordRunTest, RecordAfterACutOneStartsOnAFreshLine) {
  const std::string cut = "{\"kalvor\": \"1.0\", \"start\": {\"te";
  WriteFileBytes(m_dir.File("Kalvor.runs.jsonl"), cut);
  Run({"--file", kMissingAssembly});
  const std::vector<std::string> lines = TextLines(RecordBytes());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], cut);
  EXPECT_EQ(json::parse(lines[1])["model"]["name"], kMissingAssembly);
}

TEST_F(RunRecordRunTest, ContextZeroWritesNoRecord) {
  Settings("[Options]\r\nContext=0\r\nRotateEdge=2\r\n");
  const HostRun run = Run({"--file", kMissingAssembly});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("Kalvor.runs.jsonl")));
  EXPECT_EQ(CompareRunRecords(Log(), {2, 1, 1}, TimesFromTrace(run.trace, 2)), "");
}

TEST_F(RunRecordRunTest, CancelledFileBoxWritesNoRecord) {
  Run({"--cancel"});
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("Kalvor.runs.jsonl")));
}

// A record that cannot be written leaves the run, its output and the log as
// they are, and the file that stands in its place untouched.
TEST_F(RunRecordRunTest, RecordThatCannotBeWrittenChangesNothingElse) {
  for (const UnusableFile& file : UnusableFiles()) {
    CTempDir dir;
    const std::string path = dir.File("Kalvor.runs.jsonl");
    file.make(path);
    const std::string before = RegularFileBytes(path);
    HostOptions options;
    options.args = {"--file", kMissingAssembly};
    const HostRun run = RunStandin(dir.Path().string(), options);
    EXPECT_EQ(run.exitCode, 0) << file.name;
    EXPECT_EQ(run.err, "") << file.name;
    EXPECT_EQ(CompareRunRecords(ReadFileBytes(dir.File("Kalvor.log")), {1, 1, 1},
                                TimesFromTrace(run.trace, 1)),
              "")
        << file.name;
    EXPECT_EQ(RegularFileBytes(path), before) << file.name;
    MakeWritableAgain(path);
  }
}

TEST_F(RunRecordRunTest, RecordOfALogThatCannotBeOpenedSaysSo) {
  std::filesystem::create_directory(m_dir.File("Kalvor.log"));
  Run({"--file", kMissingAssembly});
  const std::vector<json> records = Records();
  ASSERT_EQ(records.size(), 1u);
  const json& log = records[0]["log"];
  EXPECT_EQ(log["opened"], false);
  EXPECT_EQ(log["failure"], "not writable");
  EXPECT_GT(log["given"].get<long long>(), 1000);
  EXPECT_EQ(log["accepted"], 0);
}

#if !defined(_WIN32)
// The host's path is recorded whole up to the 511 bytes the record holds;
// a longer one is cut between characters and said to be cut.
TEST(RunRecordHostPathTest, PathBeyondTheRecordsRoomIsMarkedCut) {
  struct Case {
    const char* name;
    size_t bytes;            // of the host's full path
    const char* lastLetter;  // the program's name ends in it
    size_t kept;             // bytes of the path in the record
    bool cut;
  };
  const Case cases[] = {
      {"511 bytes", 511, "n", 511, false},
      {"512 bytes", 512, "n", 511, true},
      {"512 bytes, a letter across the end", 512, "ж", 510, true},
  };
  for (const Case& c : cases) {
    CTempDir tree;
    const std::string program = std::string("kalvor-standi") + c.lastLetter;
    // Folders of up to 200 bytes fill the path to its length.
    std::filesystem::path folder = tree.Path();
    for (;;) {
      // The bytes still to fill, a separator before the program's name aside.
      const size_t room = c.bytes - folder.string().size() - 1 - program.size();
      if (room == 0) break;
      folder /= std::string(room - 1 <= 200 ? room - 1 : 100, 'd');
    }
    const std::filesystem::path host = folder / program;
    ASSERT_EQ(host.string().size(), c.bytes) << c.name;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(KALVOR_STANDIN_PATH, host);
    CTempDir work;
    HostOptions options;
    options.args = {"--file", kMissingAssembly};
    const HostRun run = RunHost(host.string(), work.Path().string(), options);
    ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.err;
    const json record = json::parse(ReadFileBytes(work.File("Kalvor.runs.jsonl")));
    EXPECT_EQ(record["host"]["path"], host.string().substr(0, c.kept)) << c.name;
    EXPECT_EQ(record["host"]["path_cut"], c.cut) << c.name;
  }
}
#endif

}  // namespace
