// The command as a user runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "kalvor_version.h"
#include "sample_logs.h"
#include "support/temp_dir.h"
#include "text/utf8.h"

using namespace kalvor;

namespace {

// Runs the report with standard output sent as `output` says.
int Report(const std::string& arguments, const std::string& output = ">report-out.txt") {
  // A run that hangs is ended after 60 seconds, and timeout then exits with 124, a status no test
  // expects. Both output files are overwritten by the next call that uses them, so a test reads
  // them before it runs the report again.
  const std::string command = std::string("timeout 60 '") + KALVOR_REPORT + "' " + arguments + " " +
                              output + " 2>report-err.txt";
  const int status = std::system(command.c_str());
  // -1 when the shell itself was ended by a signal, which matches no expected status either.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// rfind from position 0 can match only at the start, so a long text is not searched through.
bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// Every message on standard error starts with the program's name, goes on
// in indented lines, and fits a console of 80 columns; the usage may come
// before them.
void ExpectPrefixedErrors() {
  const std::string errors = ReadFileBytes("report-err.txt");
  std::istringstream lines(errors);
  // `usage` holds only from the first line on without a break: one line of another kind clears it
  // for good. `first` keeps an indented line from opening the text, where it would continue
  // nothing.
  bool first = true, usage = true;
  for (std::string line; std::getline(lines, line); first = false) {
    usage = usage && (StartsWith(line, "Usage: kalvor-report ") ||
                      StartsWith(line, "       kalvor-report "));
    EXPECT_TRUE(usage || StartsWith(line, "kalvor-report: ") ||
                (!first && StartsWith(line, "    ")))
        << errors;
    // Counted in characters, since size() would count each Cyrillic letter of a name twice.
    EXPECT_LE(kalvor::Utf8Length(line), 80u) << line;
  }
}

TEST(ReportCommandTest, RefusesClashingOutputsBeforeWritingAnything) {
  CTempDir dir;
  const std::string log = LogBytes(ExampleRunLines());
  WriteFileBytes("a.log", log);
  // `--csv g.csv` writes g-runs.csv beside it, so this log clashes with an output that the command
  // line does not name as one.
  WriteFileBytes("g-runs.csv", log);
  const std::string record = "{\"kalvor\":\"1.0.0\"}\n";
  WriteFileBytes("Kalvor.runs.jsonl", record);
  // The links give the same files second names, so a comparison of paths as text would miss these
  // clashes.
  std::filesystem::create_symlink("a.log", "link.log");
  std::filesystem::create_symlink("Kalvor.runs.jsonl", "record-link");
  std::filesystem::create_directory("folder");
  // The last case names a log that does not exist in the folder: the place of its run record is
  // enough to refuse. Its message is matched with the line break and indent of a text carried on
  // to the next line.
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
      {"--csv sub/ a.log", "--csv sub/ names a folder"},
      {"--csv folder a.log", "--csv folder names a folder"},
      {"--csv g.csv --json folder/ a.log", "--json folder/ names a folder"},
      {"--csv g.csv --baseline nobody a.log", "not one of the labels"},
      // The run record beside a log is read as the log is.
      {"--json Kalvor.runs.jsonl a.log", "over the run record"},
      {"--csv Kalvor.runs.jsonl a.log", "over the run record"},
      {"--plot ./Kalvor.runs.jsonl a.log", "over the run record"},
      {"--html record-link a.log", "over the run record"},
      {"--markdown folder/Kalvor.runs.jsonl folder/a.log", "over the run\n    record"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Report(c.arguments), 2) << c.arguments;
    EXPECT_TRUE(Has(ReadFileBytes("report-err.txt"), c.message))
        << c.arguments << ": " << ReadFileBytes("report-err.txt");
    ExpectPrefixedErrors();
    // Compared byte for byte after each case, as a refusal that came only after the output was
    // opened for writing could have emptied the input.
    EXPECT_EQ(ReadFileBytes("a.log"), log);
    EXPECT_EQ(ReadFileBytes("g-runs.csv"), log);
    EXPECT_EQ(ReadFileBytes("Kalvor.runs.jsonl"), record);
    EXPECT_FALSE(std::filesystem::exists("folder/Kalvor.runs.jsonl"));
    // Outputs, tables derived from them and, as `sub`, a folder that sub/ or sub/../out.md could
    // have led to. They are looked for after every case, so a failure names the arguments that
    // made the file.
    for (const char* made : {"g.csv", "x.csv", "x-runs.csv", "out.md", "sub", "-runs",
                             "-comparison", "folder/-runs"}) {
      EXPECT_FALSE(std::filesystem::exists(made)) << c.arguments << " wrote " << made;
    }
  }
}

TEST(ReportCommandTest, ExitCodesAndMessages) {
  CTempDir dir;
  WriteFileBytes("a.log", LogBytes(ExampleRunLines()));
  WriteFileBytes("b.log", LogBytes(ExampleRunLines("1/1/2020")));
  WriteFileBytes("empty.log", "");
  // The second line has no line end and still counts, hence the 2 lines in the messages.
  WriteFileBytes("junk.log", "no run here\r\nnor here");
  std::filesystem::create_directory("folder");
  // Status 2 is for arguments that cannot be used, 1 for input that cannot be read or holds no
  // run. A good log beside a bad one, as in `a.log folder`, does not save the command. /dev/zero
  // has no end, so a report that tried to read it whole would run into the timeout.
  const struct {
    std::string arguments;
    int status;
    const char* message;  // on standard error
  } cases[] = {
      {"--frobnicate a.log", 2, "--frobnicate"},
      {"--json", 2, "--json"},
      {"--label =a.log", 2, "NAME=FILE"},
      {"--label x=a.log --label x=b.log", 2, "the label x is given twice"},
      {"--baseline nobody a.log b.log", 2, "not one of the labels"},
      {"missing.log", 1, "cannot read missing.log: No such file or directory"},
      {"folder", 1, "folder: is a folder; give the Kalvor.log inside it"},
      {"empty.log", 1, "empty.log: is empty"},
      {"junk.log", 1, "junk.log: holds no run; 2 lines are not part of a run"},
      {"a.log folder", 1, "folder: is a folder"},
      {"/dev/zero", 1, "/dev/zero: is a device, not a log"},
      {"a.log /dev/null", 1, "/dev/null: is a device, not a log"},
      // A Windows-1251 name, shown decoded.
      {"'\xea\xe0\xf0\xf2\xe0.log'", 1, "cannot read карта.log"},
      {"'--baseline=\x1b[31mred' a.log", 2, "--baseline \\x1b[31mred is not"},
      // Long names are carried on to the next lines, whole.
      {"'" + std::string(150, 'n') + ".log'", 1, "No such file"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Report(c.arguments), c.status) << c.arguments;
    EXPECT_TRUE(Has(ReadFileBytes("report-err.txt"), c.message))
        << c.arguments << ": " << ReadFileBytes("report-err.txt");
    ExpectPrefixedErrors();
    // The escape byte given to --baseline must come back as the four characters \x1b, so that a
    // message cannot colour the terminal.
    EXPECT_EQ(ReadFileBytes("report-err.txt").find('\x1b'), std::string::npos) << c.arguments;
    // A command that fails leaves standard output empty, with no part of a report.
    EXPECT_EQ(ReadFileBytes("report-out.txt"), "") << c.arguments;
  }
  // The file that is no log is one message, not one per line.
  ASSERT_EQ(Report("junk.log"), 1);
  // The first line has 77 characters; `Kalvor.log?)` would bring it to 90, so it is carried on
  // after four spaces.
  EXPECT_EQ(ReadFileBytes("report-err.txt"),
            "kalvor-report: junk.log: holds no run; 2 lines are not part of a run (is it a\n"
            "    Kalvor.log?)\n");
  // No log named and none in the current folder: how to name one.
  EXPECT_EQ(Report(""), 2);
  // Holds only while this test makes no Kalvor.log of its own in the folder. The usage comes first
  // here and the message after it, the order that ExpectPrefixedErrors allows.
  EXPECT_TRUE(StartsWith(ReadFileBytes("report-err.txt"), "Usage: kalvor-report "));
  EXPECT_TRUE(Has(ReadFileBytes("report-err.txt"), "no Kalvor.log in the current folder"));
  EXPECT_EQ(Report("--version"), 0);
  EXPECT_EQ(ReadFileBytes("report-out.txt"), std::string("kalvor-report ") + KALVOR_VERSION + "\n");
  EXPECT_EQ(Report("--help"), 0);
  const std::string help = ReadFileBytes("report-out.txt");
  EXPECT_TRUE(StartsWith(help, "Usage: kalvor-report ")) << help;
  // find gives npos, the largest value, for a missing text, so this fails as well when the help
  // lacks `--csv FILE`.
  EXPECT_LT(help.find("--csv FILE"), help.find("warm-up")) << "options before the description";
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(kalvor::Utf8Length(line), 80u) << line;
}

TEST(ReportCommandTest, RefusesToWriteIntoALogThroughStandardOutput) {
  CTempDir dir;
  const std::string log = LogBytes(ExampleRunLines());
  WriteFileBytes("a.log", log);
  const std::string record = "{\"kalvor\":\"1.0.0\"}\n";
  WriteFileBytes("Kalvor.runs.jsonl", record);
  std::filesystem::create_symlink("a.log", "link.log");
  std::filesystem::create_symlink("Kalvor.runs.jsonl", "record-link");
  // The shell opens standard output, so its name is not among the report's arguments. `1<>` and
  // `>>` open the file without emptying it; a plain `>` would wipe the log before the report
  // starts.
  const struct {
    const char* arguments;
    const char* output;
    const char* message;
  } cases[] = {
      {"a.log", "1<>a.log", "standard output is the log"},
      {"a.log", ">>a.log", "standard output is the log"},
      {"a.log", ">>link.log", "standard output is the log"},
      {"link.log", "1<>a.log", "standard output is the log"},
      {"--json - --label x=a.log", ">>a.log", "standard output is the log"},
      {"--markdown - a.log", "1<>link.log", "standard output is the log"},
      {"--json - a.log", ">>Kalvor.runs.jsonl", "standard output is the run record"},
      {"a.log", "1<>Kalvor.runs.jsonl", "standard output is the run record"},
      {"--csv x.csv --json - a.log", ">>record-link", "standard output is the run record"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Report(c.arguments, c.output), 2) << c.arguments << " " << c.output;
    EXPECT_TRUE(Has(ReadFileBytes("report-err.txt"), c.message))
        << c.arguments << " " << c.output << ": " << ReadFileBytes("report-err.txt");
    EXPECT_EQ(ReadFileBytes("a.log"), log) << c.arguments << " " << c.output;
    EXPECT_EQ(ReadFileBytes("Kalvor.runs.jsonl"), record) << c.arguments << " " << c.output;
  }
  // Standard output elsewhere, and a log that comes through a pipe.
  ASSERT_EQ(mkfifo("pipe.log", 0600), 0);
  // The writer runs in the background because opening a FIFO waits for the other end: in the
  // foreground, cat would wait for a reader that the shell had not yet started.
  const std::string command = std::string("cat a.log >pipe.log & '") + KALVOR_REPORT +
                              "' --details pipe.log >report-out.txt 2>report-err.txt";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFileBytes("report-err.txt");
  EXPECT_TRUE(Has(ReadFileBytes("report-out.txt"), "pipe.log (pipe.log): 1 runs"))
      << ReadFileBytes("report-out.txt");
}

TEST(ReportCommandTest, LabelsKeepTheirOrderAndTheBaselineCanBeChosen) {
  CTempDir dir;
  WriteFileBytes("a.log", LogBytes(ExampleRunLines()));
  WriteFileBytes("b.log", LogBytes(ExampleRunLines("1/1/2020")));
  // A log without --label goes by its file name, and the first log named is the baseline.
  ASSERT_EQ(Report("--details b.log --label A=a.log"), 0);
  std::string text = ReadFileBytes("report-out.txt");
  EXPECT_TRUE(Has(text, "baseline b.log")) << text;
  // The order is that of the command line: sorted by name, A would come first.
  EXPECT_LT(text.find("b.log (b.log)"), text.find("A (a.log)")) << text;
  EXPECT_TRUE(Has(text, "A against b.log")) << text;
  // --baseline takes the label, not the file name, and turns the comparison round.
  ASSERT_EQ(Report("--details b.log --label A=a.log --baseline=A"), 0);
  EXPECT_TRUE(Has(ReadFileBytes("report-out.txt"), "b.log against A"));
}

TEST(ReportCommandTest, ReadsAReadOnlyLogAndWarnsOfJunkBriefly) {
  CTempDir dir;
  WriteFileBytes("Kalvor.log",
                 "old junk " + std::string(100000, 'x') + LogBytes(ExampleRunLines()));
  // With write permission gone, a report run by an ordinary user would fail here if it opened the
  // log for writing too.
  std::filesystem::permissions("Kalvor.log", std::filesystem::perms::owner_read);
  EXPECT_EQ(Report("--label fast=Kalvor.log --csv out.csv"), 0);
  for (const char* made : {"out.csv", "out-runs.csv", "out-comparison.csv"}) {
    EXPECT_TRUE(std::filesystem::exists(made)) << made;
  }
  // The junk line is 9 + 100000 = 100009 bytes. Its first 80 characters are quoted, `old junk `
  // and 71 x's, then its length. Junk is only a warning, so the status above is 0 and the outputs
  // are written.
  EXPECT_EQ(ReadFileBytes("report-err.txt"),
            "kalvor-report: Kalvor.log:1: not part of a run: old junk\n    " +
                std::string(71, 'x') +
                "...\n    (100009 bytes)\nkalvor-report: wrote out.csv\nkalvor-report: wrote "
                "out-runs.csv\nkalvor-report: wrote out-series.csv\nkalvor-report: wrote "
                "out-comparison.csv\n");
  // The summary on standard output, as the text report ends.
  EXPECT_TRUE(Has(ReadFileBytes("report-out.txt"), "What each label measured"))
      << ReadFileBytes("report-out.txt");
}

TEST(ReportCommandTest, ReadsALogSavedAgainAsUtf8AndSaysSo) {
  CTempDir dir;
  std::string utf8;
  // Put together here instead of by LogBytes, so that the lines stay in the encoding in which
  // ExampleRunLines gives them.
  for (const std::string& line : ExampleRunLines()) utf8 += "\r\n" + line;
  WriteFileBytes("utf8.log", utf8);
  ASSERT_EQ(Report("--details utf8.log"), 0);
  EXPECT_TRUE(Has(ReadFileBytes("report-err.txt"), "lines are UTF-8"))
      << ReadFileBytes("report-err.txt");
  EXPECT_TRUE(Has(ReadFileBytes("report-out.txt"), "1 runs, 1 compared"));
  // One log is "1 log", and the summary says there is nothing to compare.
  EXPECT_TRUE(Has(ReadFileBytes("report-out.txt"), ": 1 log, baseline utf8.log."));
  EXPECT_TRUE(Has(ReadFileBytes("report-out.txt"),
                  "Summary: utf8.log alone; give two logs or more to compare them"));
}

// The record of the example run, with the given model and calls.
std::string ExampleRecord(const std::string& model, const std::string& calls = "[]") {
  // Both arguments are pasted in as they are, so they must be JSON already: `model` the inside of
  // a string, `calls` a whole array. The start has to fit the example run: the records with a
  // start in 2012, further down, match no run.
  return R"({"kalvor":"1.0.0","start":{"iso":"2011-06-09T14:30:35.120"},)"
         R"("end":{"iso":"2011-06-09T14:30:42.683"},"model":{"name":")" +
         model + R"("},"calls":)" + calls +
         R"(,"log":{"opened":true,"given":1200,"accepted":1200}})"
         "\n";
}

TEST(ReportCommandTest, ARecordThatIsNoFileIsRefusedWithoutWaiting) {
  CTempDir dir;
  WriteFileBytes("Kalvor.log", LogBytes(ExampleRunLines()));
  // Each case puts something else in the place of the run record, so `make` runs only when its
  // turn comes. Opening a FIFO that has no writer would block, and the two devices do not run out
  // of bytes; either could end in the timeout's status instead of 0.
  const struct {
    const char* name;
    std::function<void()> make;
    const char* message;
  } cases[] = {
      {"a FIFO no one writes", [] { ASSERT_EQ(mkfifo("Kalvor.runs.jsonl", 0600), 0); },
       "Kalvor.runs.jsonl: is a pipe or socket, not a run record"},
      {"a link to /dev/full",
       [] { std::filesystem::create_symlink("/dev/full", "Kalvor.runs.jsonl"); },
       "Kalvor.runs.jsonl: is a device, not a run record"},
      {"a link to /dev/zero",
       [] { std::filesystem::create_symlink("/dev/zero", "Kalvor.runs.jsonl"); },
       "Kalvor.runs.jsonl: is a device, not a run record"},
      {"a folder", [] { std::filesystem::create_directory("Kalvor.runs.jsonl"); },
       "Kalvor.runs.jsonl: is a folder, not a run record"},
  };
  for (const auto& c : cases) {
    c.make();
    // The run is still reported, without its record.
    EXPECT_EQ(Report("--details Kalvor.log"), 0) << c.name << ": " << ReadFileBytes("report-err.txt");
    EXPECT_TRUE(Has(ReadFileBytes("report-err.txt"), c.message))
        << c.name << ": " << ReadFileBytes("report-err.txt");
    EXPECT_TRUE(Has(ReadFileBytes("report-out.txt"), "1 runs, 1 compared")) << c.name;
    // Takes away the link itself and not the device it points to, and frees the name for the next
    // case.
    std::filesystem::remove("Kalvor.runs.jsonl");
  }
}

// Whether the text holds no control character but the line feed.
bool OnlyLineFeeds(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = text[i];
    // U+0080 to U+009F are control characters too, in UTF-8 the byte 0xC2 and then 0x80 to 0x9F.
    // The second byte alone proves nothing: the letter р is 0xD1 0x80.
    const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    // Tabs and carriage returns fail as well, so the CSV files tested with this must end their
    // lines with a bare line feed.
    if ((c < 0x20 && c != '\n') || c == 0x7F || c1) return false;
  }
  return true;
}

TEST(ReportCommandTest, ControlCharactersOfARecordReachNoOutputRaw) {
  CTempDir dir;
  WriteFileBytes("Kalvor.log", LogBytes(ExampleRunLines()));
  // A model whose name breaks a line and colours a terminal; a failed call
  // whose name sets a terminal's title and rings its bell.
  const std::string model = "/m/gear\nbox\x1b[31m.asm\xc2\x9b" "2J";
  WriteFileBytes("Kalvor.runs.jsonl",
                 ExampleRecord(R"(/m/gear\nbox\u001b[31m.asm\u009b2J)",
                               R"([{"call":"UF_\u001b]0;x\u0007open","code":5,"count":1}])"));
  // The summary and every table.
  ASSERT_EQ(Report("Kalvor.log"), 0) << ReadFileBytes("report-err.txt");
  const std::string summary = ReadFileBytes("report-out.txt");
  EXPECT_TRUE(OnlyLineFeeds(summary)) << summary;
  EXPECT_TRUE(Has(summary, "gear\\x0abox\\x1b[31m.asm")) << summary;
  ASSERT_EQ(Report("--details Kalvor.log"), 0) << ReadFileBytes("report-err.txt");
  const std::string text = ReadFileBytes("report-out.txt");
  EXPECT_TRUE(OnlyLineFeeds(text)) << text;
  // U+009B takes two bytes in UTF-8, and each is written out: \xc2\x9b.
  EXPECT_TRUE(Has(text, "/m/gear\\x0abox\\x1b[31m.asm\\xc2\\x9b2J")) << text;
  EXPECT_TRUE(Has(text, "UF_\\x1b]0;x\\x07open returned 5")) << text;

  ASSERT_EQ(Report("Kalvor.log --csv out.csv --excel sheet.csv"), 0)
      << ReadFileBytes("report-err.txt");
  for (const char* file : {"out.csv", "out-runs.csv", "out-comparison.csv", "sheet.csv"}) {
    const std::string csv = ReadFileBytes(file);
    EXPECT_TRUE(OnlyLineFeeds(csv)) << file << ": " << csv;
  }
  // The runs of both, each on one line of its own under the header.
  EXPECT_EQ(TextLines(ReadFileBytes("out-runs.csv")).size(), 2u);
  EXPECT_TRUE(Has(ReadFileBytes("out-runs.csv"), "UF_\\x1b]0;x\\x07open returned 5"));
  EXPECT_TRUE(Has(ReadFileBytes("sheet.csv"), "UF_\\x1b]0;x\\x07open returned 5"));

  // JSON keeps the text, in its own escapes.
  ASSERT_EQ(Report("Kalvor.log --json -"), 0) << ReadFileBytes("report-err.txt");
  const std::string json = ReadFileBytes("report-out.txt");
  // Stricter than JSON, which demands escapes only for control characters below 0x20 and would
  // admit U+009B raw.
  EXPECT_TRUE(OnlyLineFeeds(json));
  EXPECT_TRUE(Has(json, R"(/m/gear\nbox\u001b[31m.asm\u009b2J)")) << json;
}

TEST(ReportCommandTest, RecordsOfNoRunAreCountedNotListed) {
  CTempDir dir;
  WriteFileBytes("Kalvor.log", LogBytes(ExampleRunLines()));
  std::string records = ExampleRecord("/m/gearbox.asm");
  // These carry a start at which the log has no run. They are all alike and each still counts: 10
  // are left out of the 4,990 in the closing message.
  for (int i = 0; i < 5000; ++i) {
    records += R"({"kalvor":"1.0.0","start":{"iso":"2012-01-01T10:00:00.000"}})" "\n";
  }
  for (int i = 0; i < 300; ++i) records += "not a record\n";
  WriteFileBytes("Kalvor.runs.jsonl", records);
  ASSERT_EQ(Report("--details Kalvor.log"), 0);
  const std::string errors = ReadFileBytes("report-err.txt");
  // Ten messages and one count for each of the two kinds make 22; the limit leaves room for those
  // that wrap.
  EXPECT_LT(TextLines(errors).size(), 100u) << errors;
  EXPECT_TRUE(Has(errors, "Kalvor.runs.jsonl: \u2026 and 4,990 more records match no run")) << errors;
  EXPECT_TRUE(Has(errors, "Kalvor.runs.jsonl: \u2026 and 290 more lines are no record")) << errors;
  // The one record that fits is still found beside 5,300 lines that do not.
  EXPECT_TRUE(Has(ReadFileBytes("report-out.txt"), "/m/gearbox.asm"));
}

}  // namespace
