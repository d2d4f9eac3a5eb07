// Whole runs: the stand-in host loads the built plug-in in a fresh folder.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/cp1251_text.h"
#include "support/host_process.h"
#include "support/log_check.h"
#include "support/standin_run_test.h"
#include "support/temp_dir.h"
#include "support/unusable_files.h"

using namespace kalvor;

namespace {

// Handed to the host with --file; the tests expect it back in the file box's answer, the
// UF_PART_open call and the completion message.
const std::string kAssembly = "/models/gearbox.stp";

#if defined(_WIN32)
// The host's standard streams are text streams: a line ends in CR LF.
const std::string kNewline = "\r\n";
// The completion message is a window of its own.
std::string MessageOutput(const std::string&, const std::string& = "") { return ""; }
#else
const std::string kNewline = "\n";
// The completion message is its caption, text and note; how to close it
// only when standard input is a terminal, which here it is not.
std::string MessageOutput(const std::string& text, const std::string& note = "") {
  // The note takes a line of its own after the text. Without one no empty line is left in its
  // place.
  return "Тест окончен\n" + text + (note.empty() ? "" : "\n" + note) + "\n";
}
#endif

// The note of a run whose log could not be written.
const std::string kLogNotWritable =
    "Результаты этого теста не сохранены в Kalvor.log: в файл нельзя записать";
// The note of a run whose log another run or program holds.
const std::string kLogHeld =
    "Результаты этого теста не сохранены в Kalvor.log: файл занят другой программой";

// The report keeps its frame when the message is empty: a line break, "Error:" and two more line
// breaks around nothing. One of the failed initialization cases relies on this.
std::string ErrorReport(const std::string& message) {
  return kNewline + "Error:" + kNewline + message + kNewline + kNewline;
}
// Expected on standard output, while ErrorReport and FailedCall are expected on standard error.
std::string StatusLine(const std::string& message) { return "[status] " + message + kNewline; }
// The host's account of a failed call, after the run.
std::string FailedCall(const std::string& what) { return "kalvor-standin: " + what + kNewline; }

using Calls = std::vector<std::string>;

// The host calls of a run with the default counts.
const Calls kFullRun = {"UF_initialize",
                        "UF_UI_create_filebox",
                        "UF_PART_open",
                        "UF_VIEW_zoom_view",
                        "UF_VIEW_ask_visualization",
                        "UF_VIEW_rotate_view",
                        "UF_VIEW_set_visualization",
                        "UF_VIEW_rotate_view",
                        "UF_terminate",
                        "ufusr_ask_unload",
                        "exit"};

class WholeRunTest : public CStandinRunTest {
 protected:
  // The file box saw the texts and buffers it must see.
  static void ExpectFileBoxCall(const std::string& line) {
    // The literals here are UTF-8 but the trace holds the CP1251 bytes the plug-in passed, so the
    // expected line is converted before the comparison.
    EXPECT_EQ(WithoutTimes(line),
              ToCp1251("UF_UI_create_filebox prompt=\"Открыть сборку\" "
                       "title=\"Открываем сборку\" filter=\"*.*\" filter_tail=zero "
                       "default=null name_buffer=zero -> 0 name=\"" +
                       kAssembly + "\""));
  }
};

// Milliseconds per kind of call. As they differ, a figure noted for the wrong call tends to miss
// its bracket: the one for open starts about a tick below 40 ms, well above the 15 ms of a zoom.
const std::vector<std::string> kSpend = {"--spend", "open=40",      "--spend", "zoom=15",
                                         "--spend", "rotate=25",    "--spend", "visualize=10",
                                         "--spend", "regenerate=12"};

std::vector<std::string> With(std::vector<std::string> args) {
  // The durations go after the caller's arguments, each option followed by its value, so a caller
  // may pass complete option pairs of its own.
  args.insert(args.end(), kSpend.begin(), kSpend.end());
  return args;
}

TEST_F(WholeRunTest, NormalRunWritesEveryRecordAndRealFigures) {
  const HostRun run = Run(With({"--file", kAssembly}));
  EXPECT_EQ(run.exitCode, 0);
  // The order is checked first because the checks below pick trace lines by their position in
  // kFullRun.
  EXPECT_EQ(CallNames(run.trace), kFullRun);
  ExpectFileBoxCall(run.trace[1]);
  // The line is cut where the measured time begins, since that differs from run to run. A line
  // without it is compared whole.
  EXPECT_EQ(run.trace[2].substr(0, run.trace[2].find(" spent")),
            "UF_PART_open name=\"" + kAssembly + "\" -> 0");
  EXPECT_EQ(run.trace[3].substr(0, run.trace[3].find(" spent")),
            "UF_VIEW_zoom_view view=0 scale=0.3 -> 0");
  EXPECT_EQ(WithoutTimes(run.trace[4]), "UF_VIEW_ask_visualization view=0 -> 0 display_mode=1");
  // Positions 5 and 7 are the two rotation series, one call each with equal arguments. What
  // differs between them is the display mode set at position 6.
  for (int i : {5, 7}) {
    EXPECT_EQ(run.trace[i].substr(0, run.trace[i].find(" spent")),
              "UF_VIEW_rotate_view view=0 axis=0,90,0 angle=1 steps=360 -> 0");
  }
  // The host answered display mode 1 at position 4; the plug-in hands the record back with 3.
  EXPECT_EQ(run.trace[6].substr(0, run.trace[6].find(" spent")),
            "UF_VIEW_set_visualization view=0 display_mode=3 -> 0");

  EXPECT_EQ(run.trace[9], "ufusr_ask_unload -> 3");
  // Without a settings file each count is 1. Both series use UF_VIEW_rotate_view, so
  // TimesFromTrace is told how many of those calls belong to the first one.
  EXPECT_EQ(CompareRunRecords(Log(), {1, 1, 1}, TimesFromTrace(run.trace, 1)), "");
  EXPECT_EQ(run.err, "");
  // Only the completion message: the status line is left alone.
  EXPECT_EQ(run.out, MessageOutput(kAssembly));
}

TEST_F(WholeRunTest, EachCallSpendsAtLeastItsDuration) {
  // Short durations too, which a sleep that rounds down to whole
  // milliseconds would miss.
  Settings("[Options]\nRender=2\n");
  // The durations are given in milliseconds and the trace reports microseconds, hence open=1
  // against 1000 below. The 0 checks that a call without a set duration is still traced with a
  // time.
  const HostRun run =
      Run({"--spend", "open=1", "--spend", "zoom=2", "--spend", "rotate=7", "--spend",
           "visualize=0", "--spend", "regenerate=3", "--file", kAssembly});
  struct Spent {
    const char* call;
    long long requestedUs;
  };
  const Spent spent[] = {{"UF_PART_open", 1000},
                         {"UF_VIEW_zoom_view", 2000},
                         {"UF_VIEW_rotate_view", 7000},
                         {"UF_VIEW_set_visualization", 0},
                         {"UF_DISP_regenerate_display", 3000}};
  int timed = 0;
  for (const std::string& line : run.trace) {
    for (const Spent& s : spent) {
      // Matches the start of the line only. The added space keeps a name from matching a longer
      // one that begins with it.
      if (line.rfind(std::string(s.call) + " ", 0) != 0) continue;
      ++timed;
      const size_t at = line.find(" spent_us=");
      ASSERT_NE(at, std::string::npos) << line;
      // The number starts 10 characters on, the length of " spent_us=", and atoll stops at the
      // first character that is not a digit.
      EXPECT_GE(std::atoll(line.c_str() + at + 10), s.requestedUs) << line;
    }
  }
  // One open, one zoom, two rotations, and for Render=2 one set_visualization and one regenerate
  // make 6. Without this count the loop would pass on a trace that lacks the timed calls.
  EXPECT_EQ(timed, 6);
  EXPECT_EQ(CompareRunRecords(Log(), {1, 2, 1}, TimesFromTrace(run.trace, 1)), "");
}

TEST_F(WholeRunTest, CancelledFileBoxLeavesNoTrace) {
  const HostRun run = Run({"--cancel"});
  EXPECT_EQ(run.exitCode, 0);
  // UF_terminate follows the file box directly: a cancelled choice opens no part and is no
  // failure, so the exit code is 0 and no completion message appears.
  EXPECT_EQ(CallNames(run.trace), (Calls{"UF_initialize", "UF_UI_create_filebox", "UF_terminate",
                                         "ufusr_ask_unload", "exit"}));
  EXPECT_FALSE(LogExists());
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST_F(WholeRunTest, FailedInitializationIsReportedAndRunsNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> message;
    std::string text;
    // What the host itself adds to standard error after the plug-in's report, one line per failed
    // call.
    std::string failedCalls;
  };
  const Case cases[] = {
      {"with a message",
       {"--message", "7=Host is not ready"},
       "Host is not ready",
       FailedCall("UF_initialize failed with code 7")},
      // A host without a text for the code leaves the buffer: the report is empty.
      {"without a message",
       {},
       "",
       FailedCall("UF_initialize failed with code 7") +
           FailedCall("UF_get_fail_message failed with code 1")},
  };
  for (const Case& c : cases) {
    // Code 7 makes UF_initialize fail. The file name is given all the same, so the missing
    // UF_UI_create_filebox below comes from the failure and not from a lack of input.
    std::vector<std::string> args = {"--init-code", "7", "--file", kAssembly};
    args.insert(args.end(), c.message.begin(), c.message.end());
    const HostRun run = Run(args);
    EXPECT_EQ(run.exitCode, 1) << c.name;
    // UF_terminate is absent too: a session that did not start is not ended. The host still asks
    // about unloading.
    EXPECT_EQ(CallNames(run.trace), (Calls{"UF_initialize", "UF_get_fail_message",
                                           "UF_UI_set_status", "ufusr_ask_unload", "exit"}))
        << c.name;
    EXPECT_EQ(WithoutTimes(run.trace[2]), "UF_UI_set_status \"" + c.text + "\" -> 0") << c.name;
    EXPECT_EQ(run.trace[3], "ufusr_ask_unload -> 3") << c.name;
    // The plug-in's report comes first and the host's account follows after the run, so the two
    // are joined in that order.
    EXPECT_EQ(run.err, ErrorReport(c.text) + c.failedCalls) << c.name;
    EXPECT_EQ(run.out, StatusLine(c.text)) << c.name;
    EXPECT_FALSE(LogExists()) << c.name;
  }
}

TEST_F(WholeRunTest, FailedTerminationIsReportedAfterTheRun) {
  const HostRun run =
      Run(With({"--term-code", "9", "--message", "9=Licence lost", "--file", kAssembly}));
  Calls expected = kFullRun;
  // Position 9 in kFullRun is ufusr_ask_unload, so the two reporting calls land right after
  // UF_terminate at position 8.
  expected.insert(expected.begin() + 9, {"UF_get_fail_message", "UF_UI_set_status"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(CallNames(run.trace), expected);
  // The log is complete although the run exits with 1: the failure comes after the measurements.
  EXPECT_EQ(CompareRunRecords(Log(), {1, 1, 1}, TimesFromTrace(run.trace, 1)), "");
  EXPECT_EQ(run.err, ErrorReport("Licence lost") + FailedCall("UF_terminate failed with code 9"));
  // The completion message precedes the status line, because UF_terminate is called after the
  // message has been shown.
  EXPECT_EQ(run.out, MessageOutput(kAssembly) + StatusLine("Licence lost"));
}

TEST_F(WholeRunTest, HostCallsThatAllFailLetTheRunGoOn) {
  // The code applies to the calls between UF_initialize and UF_terminate; those two still succeed,
  // as the list of failures below shows.
  const HostRun run = Run(With({"--call-code", "5", "--file", kAssembly}));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(CallNames(run.trace), kFullRun);
  // The visualization was never filled: the zeroed record goes back with 3.
  EXPECT_EQ(run.trace[6].substr(0, run.trace[6].find(" spent")),
            "UF_VIEW_set_visualization view=0 display_mode=3 -> 5");
  // A failed call is still timed, so the records have the same form as those of a successful run.
  EXPECT_EQ(CompareRunRecords(Log(), {1, 1, 1}, TimesFromTrace(run.trace, 1)), "");
  // The host gives one line per function, in the order of first failure: the two rotations share a
  // line marked "(2 calls)".
  EXPECT_EQ(run.err, FailedCall("UF_UI_create_filebox failed with code 5") +
                         FailedCall("UF_PART_open failed with code 5") +
                         FailedCall("UF_VIEW_zoom_view failed with code 5") +
                         FailedCall("UF_VIEW_ask_visualization failed with code 5") +
                         FailedCall("UF_VIEW_rotate_view failed with code 5 (2 calls)") +
                         FailedCall("UF_VIEW_set_visualization failed with code 5"));
}

TEST_F(WholeRunTest, RunIsAppendedToAnExistingLog) {
  // Ends without a line break, so the new records must bring their own CR LF and start exactly at
  // previous.size().
  const std::string previous = "\r\nwhat was there before";
  WriteFileBytes(m_dir.File("Kalvor.log"), previous);
  const HostRun first = Run(With({"--file", kAssembly}));
  const std::string afterFirst = Log();
  const HostRun second = Run(With({"--file", kAssembly}));
  // This has to stop the test on a mismatch: if the log had become shorter, taking its tail from
  // afterFirst.size() below would throw.
  ASSERT_EQ(Log().substr(0, afterFirst.size()), afterFirst);
  EXPECT_EQ(afterFirst.substr(0, previous.size()), previous);
  // Each run's part is cut out and checked against its own trace, since the times of one run do
  // not fit the figures of the other.
  EXPECT_EQ(CompareRunRecords(afterFirst.substr(previous.size()), {1, 1, 1},
                              TimesFromTrace(first.trace, 1)),
            "");
  EXPECT_EQ(CompareRunRecords(Log().substr(afterFirst.size()), {1, 1, 1},
                              TimesFromTrace(second.trace, 1)),
            "");
}

// Logs that cannot be opened: the run goes on, the file stays as it was, and
// the message and standard error say that the run was not saved.
TEST_F(WholeRunTest, LogThatCannotBeOpenedLetsTheRunGoOn) {
  for (const UnusableFile& file : UnusableFiles()) {
    // Each kind gets a fresh folder, because make needs a path where nothing exists yet. The
    // fixture's own folder stays unused.
    CTempDir dir;
    const std::string path = dir.File("Kalvor.log");
    file.make(path);
    // Taken after make, so it holds "\r\nold" for the read-only file with content and "" for the
    // other kinds.
    const std::string before = RegularFileBytes(path);
    HostOptions options;
    options.args = With({"--file", kAssembly});
    // Calls RunStandin directly, as Run would start the host in the fixture's folder.
    const HostRun run = RunStandin(dir.Path().string(), options);
    // A log that cannot be written is told to the user but does not count as a failed run.
    EXPECT_EQ(run.exitCode, 0) << file.name;
    EXPECT_EQ(CallNames(run.trace), kFullRun) << file.name;
    EXPECT_EQ(run.out, MessageOutput(kAssembly, kLogNotWritable)) << file.name;
    EXPECT_EQ(run.err, kNewline + kLogNotWritable + kNewline) << file.name;
    EXPECT_EQ(RegularFileBytes(path), before) << file.name;
    // Must come before dir goes out of scope at the end of this pass, when its folder is removed.
    MakeWritableAgain(path);
  }
}

#if !defined(_WIN32)
TEST_F(WholeRunTest, WholeRunIsOnDiskWhileTheMessageIsShown) {
  HostOptions options;
  options.args = {"--file", kAssembly};
  // Keeps the host waiting at the completion message, so the files can be read in the middle of a
  // run.
  CHeldHost host(m_dir.Path().string(), options);
  ASSERT_TRUE(host.WaitForMessage());
  // Both files are read before Release. Equal contents afterwards show that nothing was still to
  // be written when the message appeared.
  const std::string whileShown = Log();
  const std::string recordWhileShown = ReadFileBytes(m_dir.File("Kalvor.runs.jsonl"));
  const HostRun run = host.Release();
  EXPECT_EQ(Log(), whileShown);
  // The check waits until here because the trace, and with it the times, comes from the finished
  // run.
  EXPECT_EQ(CompareRunRecords(whileShown, {1, 1, 1}, TimesFromTrace(run.trace, 1)), "");
  EXPECT_EQ(ReadFileBytes(m_dir.File("Kalvor.runs.jsonl")), recordWhileShown);
  // The record of one run is a single line, so exactly one line feed is expected.
  EXPECT_EQ(std::count(recordWhileShown.begin(), recordWhileShown.end(), '\n'), 1);
}

TEST_F(WholeRunTest, ClosedOutputStreamsLoseOnlyTheirText) {
  struct Case {
    const char* name;
    int stream;
    std::vector<std::string> args;
    // 128 + 13 is 141, the usual way to report an end by signal 13, SIGPIPE.
    int exitCode;
  };
  const Case cases[] = {
      {"standard output", 1, {}, 0},
      // The plug-in's failure report goes to standard error; the host's own
      // report of the failed call, after the run, then ends the host by
      // SIGPIPE as any command-line tool ends on a closed stream.
      {"standard error", 2, {"--term-code", "9", "--message", "9=Licence lost"}, 128 + 13},
  };
  for (const Case& c : cases) {
    CTempDir dir;
    // Three rotations set this log apart from a default run, so {3, 1, 1} below also shows that
    // the settings were read.
    WriteFileBytes(dir.File("Kalvor.ini"), "[Options]\nRotateEdge=3\n");
    HostOptions options;
    options.args = With({"--file", kAssembly});
    options.args.insert(options.args.end(), c.args.begin(), c.args.end());
    options.brokenPipeStream = c.stream;
    const HostRun run = RunStandin(dir.Path().string(), options);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    // The last call alone is compared, since the failed termination adds reporting calls to one
    // case. A trace that reaches "exit" shows that the run was not cut short by the closed stream.
    EXPECT_EQ(CallNames(run.trace).back(), "exit") << c.name;
    EXPECT_EQ(CompareRunRecords(ReadFileBytes(dir.File("Kalvor.log")), {3, 1, 1},
                                TimesFromTrace(run.trace, 3)),
              "")
        << c.name;
  }
}

TEST_F(WholeRunTest, MessageShowsControlCharactersOfTheNameEscaped) {
  // A hexadecimal escape in a literal takes in every hex digit after it. The g after \x07 ends
  // that one, but \x09 before "box" would also swallow the b, so the tab is written as \t.
  const HostRun run = Run({"--file", "/models/\x1b[2J\x1b]0;x\x07gear\tbox\x7f.stp"});
  EXPECT_EQ(run.exitCode, 0);
  // ESC, BEL, tab and DEL each become a backslash, an x and two digits, while the printable rest
  // of a sequence, such as "[2J", stays as it was.
  EXPECT_EQ(run.out, MessageOutput("/models/\\x1b[2J\\x1b]0;x\\x07gear\\x09box\\x7f.stp"));
}
#endif

// Runs with counts from Kalvor.ini.
struct CountsCase {
  const char* name;
  std::string ini;
  // In the order RotateEdge, Render, RotateSolid, which differs from the order in the first ini
  // text: 3, 2 and 3 there become {3, 3, 2}. A key that is absent counts as 1, and negative values
  // are expected as written.
  RunCounts counts;
  Calls calls;  // between the file box and UF_terminate
};

// The first render is the UF_VIEW_set_visualization call and each further one a
// UF_DISP_regenerate_display: Render=3 gives one and two. With Render=0 the display mode is
// therefore not set at all, and the solid rotations follow the edge ones directly.
const CountsCase kCountsCases[] = {
    {"three, three and two",
     "[Options]\r\nRotateEdge=3\r\nRotateSolid=2\r\nRender=3\r\n",
     {3, 3, 2},
     {"UF_PART_open", "UF_VIEW_zoom_view", "UF_VIEW_ask_visualization", "UF_VIEW_rotate_view",
      "UF_VIEW_rotate_view", "UF_VIEW_rotate_view", "UF_VIEW_set_visualization",
      "UF_DISP_regenerate_display", "UF_DISP_regenerate_display", "UF_VIEW_rotate_view",
      "UF_VIEW_rotate_view"}},
    {"no render measurement",
     "[Options]\nRender=0\n",
     {1, 0, 1},
     {"UF_PART_open", "UF_VIEW_zoom_view", "UF_VIEW_ask_visualization", "UF_VIEW_rotate_view",
      "UF_VIEW_rotate_view"}},
    {"no first rotation series",
     "[Options]\nRotateEdge=0\n",
     {0, 1, 1},
     {"UF_PART_open", "UF_VIEW_zoom_view", "UF_VIEW_ask_visualization", "UF_VIEW_set_visualization",
      "UF_VIEW_rotate_view"}},
    {"negative counts run nothing",
     "[Options]\nRotateEdge=-2\nRender=-1\nRotateSolid=-2147483648\n",
     {-2, -1, INT32_MIN},
     {"UF_PART_open", "UF_VIEW_zoom_view", "UF_VIEW_ask_visualization"}},
    {"no Options section",
     "[Other]\nRotateEdge=3\n",
     {1, 1, 1},
     {"UF_PART_open", "UF_VIEW_zoom_view", "UF_VIEW_ask_visualization", "UF_VIEW_rotate_view",
      "UF_VIEW_set_visualization", "UF_VIEW_rotate_view"}},
};

TEST_F(WholeRunTest, CountsComeFromTheSettingsFile) {
  for (const CountsCase& c : kCountsCases) {
    CTempDir dir;
    WriteFileBytes(dir.File("Kalvor.ini"), c.ini);
    HostOptions options;
    options.args = With({"--file", kAssembly});
    const HostRun run = RunStandin(dir.Path().string(), options);
    // The calls around the measurements are the same for all cases, so the table holds just what
    // lies between them.
    Calls expected = {"UF_initialize", "UF_UI_create_filebox"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    expected.insert(expected.end(), {"UF_terminate", "ufusr_ask_unload", "exit"});
    EXPECT_EQ(CallNames(run.trace), expected) << c.name;
    EXPECT_EQ(CompareRunRecords(ReadFileBytes(dir.File("Kalvor.log")), c.counts,
                                TimesFromTrace(run.trace, c.counts.RotateEdge)),
              "")
        << c.name;
    // The settings are only read: the file must keep its bytes, line breaks included.
    EXPECT_EQ(ReadFileBytes(dir.File("Kalvor.ini")), c.ini) << c.name;
  }
}

TEST_F(WholeRunTest, ReadOnlySettingsFileIsIgnored) {
  Settings("[Options]\nRotateEdge=3\n");
  // Replaces all permissions with read for the owner, so the file can be read but not opened for
  // writing.
  std::filesystem::permissions(m_dir.File("Kalvor.ini"), std::filesystem::perms::owner_read);
  const HostRun run = Run(With({"--file", kAssembly}));
  // RotateEdge=3 would give three rotations before the change of display mode; the default
  // sequence shows that the file had no effect.
  EXPECT_EQ(CallNames(run.trace), kFullRun);
  EXPECT_EQ(CompareRunRecords(Log(), {1, 1, 1}, TimesFromTrace(run.trace, 1)), "");
}

TEST_F(WholeRunTest, AbsentSettingsFileIsNotCreated) {
  Run({"--file", kAssembly});
  // The defaults are used without being written out to a new file.
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("Kalvor.ini")));
}

TEST_F(WholeRunTest, SeriesWhoseArrayCannotBeAllocatedRunsNothing) {
  // 2^31 - 1 doubles are 16 GiB, beyond an address space of 4 GiB.
  Settings("[Options]\nRotateEdge=2147483647\nRender=2\n");
  HostOptions options;
  options.args = With({"--file", kAssembly});
#if defined(_WIN32)
  // A 32-bit process cannot address 16 GiB in the first place.
#elif defined(__SANITIZE_ADDRESS__)
  // The sanitizer's shadow memory needs more address space than the limit
  // leaves; its own allocation limit stands in for it.
  options.environment = {"ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=4096"};
#else
  // The limit applies to the host process, so the allocation fails there and the test process
  // keeps its own address space.
  options.addressSpaceLimit = 4ull << 30;
#endif
  const HostRun run = RunStandin(m_dir.Path().string(), options);
  EXPECT_EQ(run.exitCode, 0);
  Calls expected = kFullRun;
  // Drops the edge rotation at position 5, which moves the solid one to position 6. The second
  // render of Render=2 then goes in before it, right after UF_VIEW_set_visualization.
  expected.erase(expected.begin() + 5);
  expected.insert(expected.begin() + 6, "UF_DISP_regenerate_display");
  EXPECT_EQ(CallNames(run.trace), expected);
  // The series that got no array is recorded like one with a count of 0, and the two after it run
  // as usual.
  EXPECT_EQ(CompareRunRecords(Log(), {0, 2, 1}, TimesFromTrace(run.trace, 0)), "");
}

TEST_F(WholeRunTest, SeriesBeyondAQuarterOfMemoryRunNothing) {
  // Each array is 16 GiB; no address-space limit stands in the way here.
  const unsigned long long largest = (1ull << 31) * sizeof(double);
  // 2^31 times 8 bytes is 2^34, or 16 GiB, so the test is skipped from 64 GiB of memory on. There
  // the arrays could be granted and the series would really start.
  if (kalvor::PhysicalMemorySize() / 4 >= largest)
    GTEST_SKIP() << "a quarter of memory holds 16 GiB";
  Settings("[Options]\nRotateEdge=2147483647\nRender=2147483647\nRotateSolid=2147483647\n");
  const HostRun run = Run(With({"--file", kAssembly}));
  EXPECT_EQ(run.exitCode, 0);
  // All three series are dropped. The view is still asked for its visualization, but with no
  // render it is not set.
  EXPECT_EQ(CallNames(run.trace),
            (Calls{"UF_initialize", "UF_UI_create_filebox", "UF_PART_open", "UF_VIEW_zoom_view",
                   "UF_VIEW_ask_visualization", "UF_terminate", "ufusr_ask_unload", "exit"}));
  // Three zero counts still leave a log with the open and zoom times.
  EXPECT_EQ(CompareRunRecords(Log(), {0, 0, 0}, TimesFromTrace(run.trace, 0)), "");
}

#if defined(_WIN32)
// Sharing rules between processes: this test process holds the file.
class CHeldFile {
 public:
  // OPEN_ALWAYS creates the file when it is absent, which the test of a log read elsewhere relies
  // on. A refused open does not throw, so a test must ask Held() before it counts on the file
  // being held.
  CHeldFile(const std::string& path, DWORD access, DWORD sharing)
      : m_handle(CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  // The file is released when the object leaves its scope, so the scope decides which steps run
  // while it is held.
  virtual ~CHeldFile() { CloseHandle(m_handle); }
  bool Held() const { return m_handle != INVALID_HANDLE_VALUE; }

 private:
  HANDLE m_handle;
};

TEST_F(WholeRunTest, SettingsFileOpenForWritingElsewhereIsIgnored) {
  Settings("[Options]\nRotateEdge=3\n");
  // The sharing flags would let others read and write. What stands in the way is the write access
  // held here: Windows refuses a later open that does not share writing.
  CHeldFile held(m_dir.File("Kalvor.ini"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(held.Held());
  const HostRun run = Run(With({"--file", kAssembly}));
  EXPECT_EQ(CallNames(run.trace), kFullRun);
  EXPECT_EQ(CompareRunRecords(Log(), {1, 1, 1}, TimesFromTrace(run.trace, 1)), "");
}

// Another run, or a reader, has the settings file open to read it: this run
// still gets its counts.
TEST_F(WholeRunTest, SettingsFileBeingReadElsewhereGivesItsCounts) {
  Settings("[Options]\nRotateEdge=3\n");
  // A reader that lets others only read, and one that lets them write as well: neither may cost
  // the run its settings.
  for (const DWORD sharing : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    // Clears the log of the pass before, so the comparison sees one run. On the first pass there
    // is no file, which remove accepts.
    std::filesystem::remove(m_dir.File("Kalvor.log"));
    CHeldFile held(m_dir.File("Kalvor.ini"), GENERIC_READ, sharing);
    ASSERT_TRUE(held.Held());
    const HostRun run = Run(With({"--file", kAssembly}));
    EXPECT_EQ(CompareRunRecords(Log(), {3, 1, 1}, TimesFromTrace(run.trace, 3)), "") << sharing;
  }
}

TEST_F(WholeRunTest, LogHeldForReadingOnlyElsewhereIsSaidToBeLost) {
  const std::string before = "\r\nwhat was there before";
  WriteFileBytes(m_dir.File("Kalvor.log"), before);
  // The lambda bounds the life of the holder: the file is held during the run and free again when
  // it is read back below.
  const HostRun run = [&] {
    // Sharing reads alone makes Windows refuse an open for writing, although the holder itself
    // only reads.
    CHeldFile held(m_dir.File("Kalvor.log"), GENERIC_READ, FILE_SHARE_READ);
    EXPECT_TRUE(held.Held());
    return Run(With({"--file", kAssembly}));
  }();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(CallNames(run.trace), kFullRun);
  EXPECT_EQ(run.err, kNewline + kLogHeld + kNewline);
  EXPECT_EQ(Log(), before);
  // The log is held but the file of run records is not, so the run still leaves a record there,
  // with the reason for the loss.
  EXPECT_NE(ReadFileBytes(m_dir.File("Kalvor.runs.jsonl")).find("\"failure\":\"held\""),
            std::string::npos);
}

TEST_F(WholeRunTest, LogOpenForWritingElsewhereIsSaidToBeHeld) {
  const std::string before = "\r\nwhat was there before";
  WriteFileBytes(m_dir.File("Kalvor.log"), before);
  // Here the sharing flags allow writing and the holder's own write access is what conflicts. The
  // holder stays open to the end, and sharing reads lets Log() read the file meanwhile.
  CHeldFile held(m_dir.File("Kalvor.log"), GENERIC_READ | GENERIC_WRITE,
                 FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(held.Held());
  const HostRun run = Run(With({"--file", kAssembly}));
  EXPECT_EQ(run.err, kNewline + kLogHeld + kNewline);
  EXPECT_EQ(Log(), before);
}

TEST_F(WholeRunTest, LogOpensWhileReadElsewhere) {
  // This creates the log empty, so the records start at its first byte. Unlike the holder that
  // shares reads alone, this one shares writing too, and the run can append.
  CHeldFile held(m_dir.File("Kalvor.log"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(held.Held());
  const HostRun run = Run(With({"--file", kAssembly}));
  EXPECT_EQ(CompareRunRecords(Log(), {1, 1, 1}, TimesFromTrace(run.trace, 1)), "");
}
#else
// Another run holds the log: this one is told so, and writes nothing there.
TEST_F(WholeRunTest, LogHeldByAnotherRunIsSaidToBeLost) {
  const std::string before = "\r\nwhat was there before";
  WriteFileBytes(m_dir.File("Kalvor.log"), before);
  // Reading access is enough for flock. O_CLOEXEC keeps the descriptor out of the host process,
  // where an inherited copy would keep the lock alive after the close below.
  const int holder = open(m_dir.File("Kalvor.log").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  // LOCK_NB makes a lock that cannot be had fail the test at once instead of blocking it.
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  const HostRun run = Run(With({"--file", kAssembly}));
  // Closing the descriptor gives up the lock. It comes after the run, which must meet the log
  // locked from start to end.
  close(holder);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(CallNames(run.trace), kFullRun);
  EXPECT_EQ(run.err, kNewline + kLogHeld + kNewline);
  // The note must reach the completion message as well as standard error, so a user who sees just
  // one of them learns of the loss.
  EXPECT_NE(run.out.find(kLogHeld), std::string::npos) << run.out;
  EXPECT_EQ(Log(), before);
  EXPECT_NE(ReadFileBytes(m_dir.File("Kalvor.runs.jsonl")).find("\"failure\":\"held\""),
            std::string::npos);
}
#endif

}  // namespace
