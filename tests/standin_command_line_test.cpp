// The stand-in host's command line: its own options and exit codes, and
// those every host shares.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/command_line_cases.h"
#include "support/host_process.h"
#include "support/temp_dir.h"

using namespace kalvor;

namespace {

#if defined(_WIN32)
const std::string kNewline = "\r\n";
// The completion message is a window of its own.
const std::string kCompletionShown = "";
#else
const std::string kNewline = "\n";
// Has to match the --file path of the failing run below, whose completion text names the model.
const std::string kCompletionShown = "/models/a.stp";
#endif

const std::string kProgram = "kalvor-standin";

// Builds one whole error line, so calls joined with + give a report of several lines in their
// order.
std::string Failed(const std::string& what) { return kProgram + ": " + what + kNewline; }

TEST(StandinCommandLineTest, SharedOptionsAndExitCodes) {
  ExpectCommandLineAnswers(KALVOR_STANDIN_PATH, SharedCommandLineCases(kProgram));
}

// Exit code 2 stands for a refused option value and 1 for a failed host call, so -7 is a valid
// code that fails only when the run ends. 4294967296 is 2^32, which cut to 32 bits would be 0 and
// pass for success; 2147483648 is one more than the largest int. The escape byte must come back as
// the visible text \x1b, so that a wrong value cannot steer the terminal.
TEST(StandinCommandLineTest, OwnOptionsTakeWholeValuesInRange) {
  ExpectCommandLineAnswers(
      KALVOR_STANDIN_PATH,
      {
          {"code beyond int",
           {"--init-code", "4294967296", "--cancel", "PLUGIN"},
           2,
           "",
           kProgram + ": Could not convert: --init-code"},
          {"code with trailing junk",
           {"--init-code=12x", "--cancel", "PLUGIN"},
           2,
           "",
           kProgram + ": Could not convert: --init-code"},
          {"negative code",
           {"--term-code", "-7", "--cancel", "PLUGIN"},
           1,
           "[status] ",
           Failed("UF_terminate failed with code -7")},
          {"duration with junk",
           {"--spend", "rotate=1x", "--cancel", "PLUGIN"},
           2,
           "",
           kProgram + ": --spend: needs CALL=MS"},
          {"negative duration",
           {"--spend=rotate=-1", "--cancel", "PLUGIN"},
           2,
           "",
           kProgram + ": --spend: needs CALL=MS"},
          {"duration beyond int",
           {"--spend=rotate=2147483648", "--cancel", "PLUGIN"},
           2,
           "",
           kProgram + ": --spend: needs CALL=MS"},
          {"duration of an unknown call",
           {"--spend", "spin=1", "--cancel", "PLUGIN"},
           2,
           "",
           kProgram + ": --spend: needs CALL=MS"},
          {"duration without =",
           {"--spend", "rotate", "--cancel", "PLUGIN"},
           2,
           "",
           kProgram + ": --spend: needs CALL=MS"},
          {"message code not a number",
           {"--message", "x=Text", "--cancel", "PLUGIN"},
           2,
           "",
           kProgram + ": --message: needs N=TEXT"},
          {"wrong value with control characters, escaped",
           {"--spend", "\x1b[2J=1", "--cancel", "PLUGIN"},
           2,
           "",
           kProgram +
               ": --spend: needs CALL=MS with a known call and whole milliseconds, not "
               "\\x1b[2J=1" +
               kNewline},
          {"repeated options before the plug-in",
           {"--spend", "zoom=1", "--spend=open=1", "--message", "1=A", "--cancel", "PLUGIN"},
           0,
           "",
           ""},
      });
}

// In the first case the text given for code 7 replaces the bare number in the status and the
// error, while the closing line still names the code. In the second the run goes on after each
// failure, and the report lists the calls in the order in which they first failed. The two failed
// rotations share one line with their count.
TEST(StandinCommandLineTest, FailedHostCallsAreNamedAfterTheRun) {
  ExpectCommandLineAnswers(KALVOR_STANDIN_PATH,
                           {
                               {"failed initialization",
                                {"--init-code=7", "--message", "7=Not ready", "--cancel", "PLUGIN"},
                                1,
                                "[status] Not ready",
                                kNewline + "Error:" + kNewline + "Not ready" + kNewline + kNewline +
                                    Failed("UF_initialize failed with code 7")},
                               {"every call failing, once each or more",
                                {"--call-code", "5", "--file", "/models/a.stp", "PLUGIN"},
                                1,
                                kCompletionShown,
                                Failed("UF_UI_create_filebox failed with code 5") +
                                    Failed("UF_PART_open failed with code 5") +
                                    Failed("UF_VIEW_zoom_view failed with code 5") +
                                    Failed("UF_VIEW_ask_visualization failed with code 5") +
                                    Failed("UF_VIEW_rotate_view failed with code 5 (2 calls)") +
                                    Failed("UF_VIEW_set_visualization failed with code 5")},
                           });
}

#if !defined(_WIN32)
// The host copied into a tree of its own, as a package installs it, finds
// the plug-in from its own folder: the installed one first, else where a
// build writes it.
TEST(StandinCommandLineTest, PluginDefaultsToTheOneBesideTheProgram) {
  // Both from the program's folder.
  const std::string installed = std::string(KALVOR_INSTALLED_PLUGIN_FOLDER) + "/kalvor.so";
  // With the program in bin, this is the file kalvor.so in the folder above it.
  const std::string built = "../kalvor.so";
  struct Case {
    const char* name;
    std::vector<std::string> plugins;  // copies of the built plug-in
    std::string unloadable;            // a file that is no plug-in
    int exitCode;
    std::string expected;  // the default the host names and loads
  };
  // In the third case the installed place holds a file that cannot be loaded, while a working
  // plug-in lies in the build place. Exit code 3 shows that the host chooses by presence and does
  // not fall back when loading fails.
  const Case cases[] = {
      {"installed", {installed}, "", 0, installed},
      {"in a build tree", {built}, "", 0, built},
      {"installed first", {built}, installed, 3, installed},
      {"none: the installed place is named", {}, "", 3, installed},
  };
  for (const Case& c : cases) {
    // A new tree for each case, so no plug-in of an earlier one is found.
    CTempDir tree;
    const std::filesystem::path folder = tree.Path() / "bin";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(KALVOR_STANDIN_PATH, folder / "kalvor-standin");
    const auto place = [&](const std::string& relative) {
      // Resolves the ".." steps in the text alone, which works before the folders exist:
      // bin/../kalvor.so becomes kalvor.so in the tree.
      const std::filesystem::path path = (folder / relative).lexically_normal();
      std::filesystem::create_directories(path.parent_path());
      return path;
    };
    for (const std::string& plugin : c.plugins)
      std::filesystem::copy_file(BuiltPlugin(), place(plugin));
    if (!c.unloadable.empty()) WriteFileBytes(place(c.unloadable).string(), "not a library");
    const std::string expected = (folder / c.expected).lexically_normal().string();

    // The host runs in a folder apart from its tree, so a plug-in can be found only from the
    // program's place, not from the current folder.
    CTempDir work;
    HostOptions options;
    options.bare = true;
    // No plug-in is named in either run, so the host has to use its default. The help must show
    // the same path that the second run then loads.
    options.args = {"--help"};
    const std::string program = (folder / "kalvor-standin").string();
    const HostRun help = RunHost(program, work.Path().string(), options);
    // The closing bracket is part of the search, so a longer path that merely begins like the
    // expected one does not pass.
    EXPECT_NE(help.out.find(expected + ")"), std::string::npos) << c.name << "\n" << help.out;
    options.args = {"--cancel"};
    const HostRun run = RunHost(program, work.Path().string(), options);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(run.err, "") << c.name;
    } else {
      // rfind with position 0 tests only the beginning of the text. What follows the path is left
      // open.
      EXPECT_EQ(run.err.rfind(kProgram + ": cannot load the plug-in: " + expected + ": ", 0), 0u)
          << c.name << "\n"
          << run.err;
    }
  }
}
#endif

}  // namespace
