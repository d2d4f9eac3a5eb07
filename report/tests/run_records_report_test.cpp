// The run records in the report's outputs, with logs and records that the
// built plug-in wrote in the stand-in host.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "report/input/log_parser.h"
#include "report/input/run_records_input.h"
#include "report/model/analysis.h"
#include "report/views/exports.h"
#include "report/views/page_reports.h"
#include "report/views/text_report.h"
#include "report/words/notes.h"
#include "report/words/report_words.h"
#include "support/host_process.h"
#include "support/temp_dir.h"

namespace kalvor {
namespace {

// The text report with every table.
void DetailedText(std::ostream& out, const std::vector<LabelledLog>& logs,
                  const Analysis& analysis) {
  // Fixes the fourth argument, which gives this writer the same three parameters as the JSON,
  // Markdown and HTML writers, so that Written can call it.
  WriteTextReport(out, logs, analysis, true);
}

// The records read beside the logs, and the warnings as the reader sees them.
std::vector<std::string> WarningsOf(std::vector<LabelledLog>* logs) {
  std::vector<std::string> texts;
  // ReadRunRecords also attaches the records to the logs it is given, so calling this changes
  // *logs and is not just a query.
  for (const RecordWarning& warning : ReadRunRecords(logs)) {
    texts.push_back(RecordWarningText(warning));
  }
  return texts;
}

// GoogleTest makes a new fixture object for each test, so each has its own m_dir. Within a test,
// repeated calls of Run add to the same log and record file there, and the order of the calls is
// the order of the runs.
class RunRecordsReportTest : public ::testing::Test {
 protected:
  // The arguments in more go after the common ones. The model file need not exist: some tests
  // below run gearbox.stp without writing it first.
  void Run(const std::string& model, std::vector<std::string> more = {}) {
    HostOptions options;
    options.args = {"--spend", "open=3", "--file", m_dir.File(model)};
    options.args.insert(options.args.end(), more.begin(), more.end());
    RunStandin(m_dir.Path().string(), options);
  }
  // The log of the folder under a label, with its records attached, and
  // the warnings the report gives of them.
  LabelledLog Labelled(const std::string& label, std::vector<std::string>* warnings) const {
    // Log and records are read from disk at each call, so a test can rewrite either file and call
    // again. The vector holds one log only because the reader takes a list; the copy returned
    // below already has its contexts.
    std::vector<LabelledLog> logs = {
        {label, m_dir.File("Kalvor.log"), ParseLog(ReadFileBytes(m_dir.File("Kalvor.log")))}};
    *warnings = WarningsOf(&logs);
    return logs[0];
  }
  CTempDir m_dir;
};

// Write is a template parameter so that a plain function or a function pointer from a loop can be
// passed, as long as it takes a stream, the logs and the analysis.
template <typename Write>
std::string Written(Write write, const std::vector<LabelledLog>& logs, const Analysis& analysis) {
  std::ostringstream out;
  write(out, logs, analysis);
  return out.str();
}

// Gearbox has runs 1, 3 and 5 of the log and linkage runs 2 and 4. The models alternate, so the
// groups can only come out right if each run is matched with its own record and not split by
// position.
TEST_F(RunRecordsReportTest, LabelOfTwoModelsIsComparedModelByModelWithoutItsFailedRun) {
  WriteFileBytes(m_dir.File("gearbox.stp"), "g");
  WriteFileBytes(m_dir.File("linkage.stp"), "l");
  Run("gearbox.stp");
  Run("linkage.stp");
  // Makes this the failed run: code 5 comes back in the report as "UF_PART_open returned 5". It is
  // the third run of the log but the second of its group, hence "run 2" in the text below.
  Run("gearbox.stp", {"--call-code", "5"});
  Run("linkage.stp");
  Run("gearbox.stp");
  std::vector<std::string> warnings;
  std::vector<LabelledLog> logs = {Labelled("cards", &warnings)};
  EXPECT_TRUE(warnings.empty());
  std::size_t baseline = 0;
  // Splits the one log into two in place and may move the baseline, so it must come before
  // Analyse, which takes both as they then stand.
  const std::vector<Note> groupNotes = GroupByWhatWasMeasured(&logs, &baseline);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(baseline, 0u);
  EXPECT_EQ(logs[0].label, "cards [gearbox.stp]");
  EXPECT_EQ(logs[1].label, "cards [linkage.stp]");
  Analysis analysis = Analyse(logs, baseline);
  // The group notes go in front of those Analyse made, which is why the grouping text is expected
  // at notes[0].
  analysis.notes.insert(analysis.notes.begin(), groupNotes.begin(), groupNotes.end());
  const std::vector<std::string> notes = NoteTexts(logs, analysis);
  ASSERT_EQ(groupNotes.size(), 1u);
  EXPECT_EQ(notes[0],
            "cards: its runs measured 2 different models or renderers; compared as 2 groups: "
            "cards [gearbox.stp]; cards [linkage.stp]");

  // Three gearbox runs less the failed one leave two to compare; the failed run still counts in
  // runs.
  EXPECT_EQ(analysis.labels[0].runs, 3);
  EXPECT_EQ(analysis.labels[0].compared, 2);
  EXPECT_EQ(analysis.labels[1].compared, 2);
  // Two groups, one of them the baseline, leave a single comparison.
  ASSERT_EQ(analysis.comparisons.size(), 1u);
  EXPECT_EQ(analysis.comparisons[0].composite.runs, 2);
  EXPECT_EQ(analysis.comparisons[0].composite.baselineRuns, 2);

  const std::string text = Written(DetailedText, logs, analysis);
  EXPECT_NE(text.find("What was measured, from the run records:"), std::string::npos) << text;
  // A long folder is shortened in the middle to fit the terminal; the name stays.
  const size_t model = text.find("  model           ");
  ASSERT_NE(model, std::string::npos) << text;
  EXPECT_NE(text.find("gearbox.stp\n", model), std::string::npos) << text;
  EXPECT_NE(text.find("linkage.stp\n", model), std::string::npos) << text;
  EXPECT_NE(text.find("  run 2 (line "), std::string::npos) << text;
  EXPECT_NE(text.find(") failed: host calls failed: UF_PART_open returned 5"), std::string::npos)
      << text;

  const nlohmann::json json = nlohmann::json::parse(Written(WriteReportJson, logs, analysis));
  EXPECT_EQ(json["labels"][0]["measured"]["model"], m_dir.File("gearbox.stp"));
  EXPECT_EQ(json["labels"][1]["measured"]["model"], m_dir.File("linkage.stp"));
  EXPECT_EQ(json["labels"][0]["measured"]["opengl_renderer"], "no OpenGL context");
  EXPECT_EQ(json["labels"][0]["measured"]["counts"],
            "RotateEdge=1 Render=1 RotateSolid=1 (defaults)");
  EXPECT_EQ(json["labels"][0]["compared_runs"], 2);

  // Both writers must have the same signature, or the braced list would have no single type to
  // deduce.
  for (const auto write : {WriteMarkdownReport, WriteHtmlReport}) {
    const std::string page = Written(write, logs, analysis);
    EXPECT_NE(page.find("OpenGL renderer"), std::string::npos);
    EXPECT_NE(page.find("linkage.stp"), std::string::npos);
    // The failed run's reason, in words that no page escapes.
    EXPECT_NE(page.find("failed: host calls failed: UF"), std::string::npos) << page;
    // The reason is looked for in two pieces that leave out the rest of UF_PART_open, since
    // underscores are markup in Markdown and may be written differently there.
    EXPECT_NE(page.find("returned 5 (2 calls)"), std::string::npos) << page;
  }
}

// Three labels: two with records of different models, and a third that is the second's log read
// again once its records are gone.
TEST_F(RunRecordsReportTest, LabelsOfDifferentModelsNameBothAndALabelWithoutRecordsIsAsBefore) {
  WriteFileBytes(m_dir.File("gearbox.stp"), "g");
  Run("gearbox.stp");
  Run("gearbox.stp");
  std::vector<std::string> warnings;
  std::vector<LabelledLog> logs = {Labelled("old card", &warnings)};
  // A second folder, a second label, of another model.
  CTempDir other;
  WriteFileBytes(other.File("linkage.stp"), "l");
  for (int i = 0; i < 2; ++i) {
    HostOptions options;
    options.args = {"--file", other.File("linkage.stp")};
    RunStandin(other.Path().string(), options);
  }
  std::vector<LabelledLog> second = {
      {"new card", other.File("Kalvor.log"), ParseLog(ReadFileBytes(other.File("Kalvor.log")))}};
  EXPECT_TRUE(ReadRunRecords(&second).empty());
  logs.push_back(second[0]);
  // A third without any record.
  std::filesystem::remove(other.File("Kalvor.runs.jsonl"));
  std::vector<LabelledLog> third = {
      {"no record", other.File("Kalvor.log"), ParseLog(ReadFileBytes(other.File("Kalvor.log")))}};
  // A record file that is not there at all gives no warning, unlike one that lacks some of the
  // runs.
  EXPECT_TRUE(ReadRunRecords(&third).empty());
  logs.push_back(third[0]);

  std::size_t baseline = 0;
  const std::vector<Note> groupNotes = GroupByWhatWasMeasured(&logs, &baseline);
  // Each label measured a single model, so none is split and the three keep their places; the one
  // note only says that the models differ.
  ASSERT_EQ(logs.size(), 3u);
  ASSERT_EQ(groupNotes.size(), 1u);
  const Analysis analysis = Analyse(logs, baseline);
  EXPECT_EQ(NoteText(logs, analysis, groupNotes[0]),
            "new card measured " + other.File("linkage.stp") + "; old card measured " +
                m_dir.File("gearbox.stp"));
  const nlohmann::json json = nlohmann::json::parse(Written(WriteReportJson, logs, analysis));
  EXPECT_EQ(json["labels"][2]["measured"], nullptr);
  // Runs without a record are still compared; only what they measured is unknown, which JSON gives
  // as null.
  EXPECT_EQ(json["labels"][2]["compared_runs"], 2);
  // The two labels with records show their table; the third shows none.
  const std::string text = Written(DetailedText, logs, analysis);
  int tables = 0;
  // Starting the next search at at + 1 steps past the match just counted, otherwise the loop would
  // find it again without end.
  for (size_t at = text.find("What was measured"); at != std::string::npos;
       at = text.find("What was measured", at + 1)) {
    ++tables;
  }
  EXPECT_EQ(tables, 2) << text;
}

TEST_F(RunRecordsReportTest, DamagedRecordLinesAndRecordsOfLostRunsAreWarnedAbout) {
  Run("gearbox.stp");
  const std::string record = ReadFileBytes(m_dir.File("Kalvor.runs.jsonl"));
  WriteFileBytes(m_dir.File("Kalvor.runs.jsonl"),
                 record + record.substr(0, record.size() / 2) + "\n" +
                     R"({"kalvor":"1.0.0","start":{"iso":"2011-06-09T14:30:35.120"},)"
                     R"("log":{"opened":false,"failure":"held","given":1200,"accepted":0}})" +
                     "\n");
  std::vector<std::string> warnings;
  const LabelledLog log = Labelled("cards", &warnings);
  const std::string path = RunRecordPath(m_dir.File("Kalvor.log"));
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                path + ":2: run record line skipped: not a record of a run",
                path + ":3: the run that started 2011-06-09 14:30:35.120 is not in " +
                    m_dir.File("Kalvor.log") + ": Kalvor.log was held by another program"}));
  // The bad lines must not cost the good one: the only run still gets its record.
  ASSERT_EQ(log.contexts.size(), 1u);
  EXPECT_NE(log.contexts[0], nullptr);
}

TEST_F(RunRecordsReportTest, RunsWhoseRecordIsCutOrMissingAreNamedByTheirStart) {
  for (int i = 0; i < 4; ++i) Run("gearbox.stp");
  const std::vector<std::string> records = TextLines(ReadFileBytes(m_dir.File("Kalvor.runs.jsonl")));
  ASSERT_EQ(records.size(), 4u);
  // Parsed here for the first line and start of each run, from which the expected warnings are
  // built; the log stays the same through the cases.
  const ParsedLog parsed = ParseLog(ReadFileBytes(m_dir.File("Kalvor.log")));
  ASSERT_EQ(parsed.runs.size(), 4u);
  const std::string path = RunRecordPath(m_dir.File("Kalvor.log"));
  const std::string log = m_dir.File("Kalvor.log");
  // Takes the index of the run from zero and gives the opening words of a warning about it. The
  // run must have a start, as it is dereferenced.
  const auto run = [&](std::size_t r) {
    return log + ":" + std::to_string(parsed.runs[r].firstLine) + ": the run that started " +
           Readable(*parsed.runs[r].start);
  };
  // Half a record without a line end. With "\n" after it, it spoils one line; put straight before
  // records[2], it makes one unreadable line of two records, so two runs go without.
  const std::string cut = records[1].substr(0, records[1].size() / 2);
  // The hint about damaged lines is expected only where the file has such a line, so the case with
  // the last record missing does without it. When one record stands twice, neither copy is used,
  // as they cannot be told apart.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> warnings;
  } cases[] = {
      {"the second cut, the third on a line of its own",
       records[0] + "\n" + cut + "\n" + records[2] + "\n" + records[3] + "\n",
       {path + ":2: run record line skipped: not a record of a run",
        run(1) + " has no record in " + path + "; it may be one of its damaged lines"}},
      {"the second cut and the third glued to it",
       records[0] + "\n" + cut + records[2] + "\n" + records[3] + "\n",
       {path + ":2: run record line skipped: not a record of a run",
        run(1) + " has no record in " + path + "; it may be one of its damaged lines",
        run(2) + " has no record in " + path + "; it may be one of its damaged lines"}},
      {"the last missing",
       records[0] + "\n" + records[1] + "\n" + records[2] + "\n",
       {run(3) + " has no record in " + path}},
      {"the first twice",
       records[0] + "\n" + records[0] + "\n" + records[1] + "\n" + records[2] + "\n" + records[3] + "\n",
       {run(0) + " has no record: the records at lines 1 and 2 of " + path +
        " both match it, and which is its own is not known"}},
  };
  for (const auto& c : cases) {
    // Replaces the whole record file, so no case builds on the one before.
    WriteFileBytes(path, c.bytes);
    std::vector<std::string> warnings;
    Labelled("cards", &warnings);
    EXPECT_EQ(warnings, c.warnings) << c.name;
  }
}

// Renaming the log makes the next run start a new Kalvor.log, while the record file keeps its name
// and gathers the three runs: one that ends up in a.log and two in b.log.
TEST_F(RunRecordsReportTest, LogsThatShareARecordAreJoinedWithoutWarnings) {
  Run("gearbox.stp");
  std::filesystem::rename(m_dir.File("Kalvor.log"), m_dir.File("a.log"));
  Run("gearbox.stp");
  Run("gearbox.stp");
  std::filesystem::rename(m_dir.File("Kalvor.log"), m_dir.File("b.log"));
  std::vector<LabelledLog> logs;
  for (const char* name : {"a.log", "b.log"}) {
    logs.push_back({name, m_dir.File(name), ParseLog(ReadFileBytes(m_dir.File(name)))});
  }
  // Both logs go into one call, so that a record whose run is in the other log is matched there
  // and not reported as lost.
  EXPECT_EQ(WarningsOf(&logs), std::vector<std::string>{});
  ASSERT_EQ(logs[0].contexts.size(), 1u);
  ASSERT_EQ(logs[1].contexts.size(), 2u);
  // Each run has its record.
  for (const LabelledLog& log : logs) {
    for (const SharedRunContext& context : log.contexts) {
      ASSERT_TRUE(context);
      EXPECT_EQ(context->model, m_dir.File("gearbox.stp"));
    }
  }
  // A record of neither is said once, naming both.
  std::string records = ReadFileBytes(m_dir.File("Kalvor.runs.jsonl"));
  WriteFileBytes(m_dir.File("Kalvor.runs.jsonl"),
                 records + R"({"kalvor":"1.0.0","start":{"iso":"2011-06-09T14:30:35.120"},)"
                           R"("log":{"opened":true}})" "\n");
  EXPECT_EQ(WarningsOf(&logs),
            std::vector<std::string>{RunRecordPath(m_dir.File("a.log")) +
                                     ":4: the run that started 2011-06-09 14:30:35.120 is not in " +
                                     m_dir.File("a.log") + " nor " + m_dir.File("b.log")});
}

}  // namespace
}  // namespace kalvor
