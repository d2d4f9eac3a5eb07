/*
 * Builds the table of command lines that the hosts share and runs such tables against a host
 * program. The expected texts are put together from the program's name, the platform's line end
 * and the built plug-in's path; the runner turns each row into one host process in a folder of its
 * own. The exit code must match exactly, a stream's text need only occur somewhere in the stream,
 * so a row can give just the part of a message that it is sure of. "PLUGIN" stays a placeholder in
 * the table until the runner replaces it.
 */
#include "support/command_line_cases.h"

#include <gtest/gtest.h>

#include "kalvor_version.h"
#include "support/host_process.h"
#include "support/temp_dir.h"

namespace kalvor {

namespace {

#if defined(_WIN32)
const std::string kNewline = "\r\n";
// Wine's name for the device.
const std::string kFullDevice = "Z:\\dev\\full";
#else
const std::string kNewline = "\n";
// Opening this device succeeds and writing to it fails with ENOSPC, so the host gets past creating
// the trace and loses it afterwards: exit code 1, not 2.
const std::string kFullDevice = "/dev/full";
#endif

// A wrong command line: the message, then where to look.
std::string Refused(const std::string& program, const std::string& message) {
  // Program "p" and message "m" give "p: m" and "(see --help)", each with its line end. The runner
  // looks for the whole as one piece, so the hint must follow the message directly.
  return program + ": " + message + kNewline + "(see --help)" + kNewline;
}

}  // namespace

// The rows are initialised in the member order of CommandLineCase, so one that needs fileSizeLimit
// or notMade must spell out the defaults before it, {} and 0. Here exit code 2 goes with a refused
// command line or a trace that cannot be created, 3 with a plug-in that cannot be loaded, 1 with a
// trace lost later.
std::vector<CommandLineCase> SharedCommandLineCases(const std::string& program) {
  const std::string usage = "Usage: " + program + " [OPTIONS] [PLUGIN]";
  // The slash and 99 letters make 100 bytes, well within the 254 that --file takes. The Windows
  // rows do not use it, hence the attribute.
  [[maybe_unused]] const std::string longName = "/" + std::string(99, 'n');
  // The help names the default: here the build's own plug-in.
  const std::string pluginHelp = BuiltPlugin() + ")";
  // In the row for the file box the slash and 254 letters make 255 bytes, one above the limit, and
  // the empty path is one below it.
  return {
    {"--help", {"--help"}, 0, pluginHelp, ""}, {"-h", {"-h"}, 0, usage, ""},
        {"--version", {"--version"}, 0, program + " " KALVOR_VERSION + kNewline, ""},
        {"-- ends the options", {"--cancel", "--", "PLUGIN"}, 0, "", ""},
        {"unknown option",
         {"--cancel", "--bogus", "PLUGIN"},
         2,
         "",
         Refused(program, "The following argument was not expected: --bogus")},
        // The build's own plug-in, found from the program's folder.
        {"no plug-in", {"--cancel"}, 0, "", ""},
        {"two plug-ins",
         {"--cancel", "PLUGIN", "PLUGIN"},
         2,
         "",
         program + ": The following argument was not expected: "},
        {"--file and --cancel",
         {"--file=/a.stp", "--cancel", "PLUGIN"},
         2,
         "",
         Refused(program, "--file excludes --cancel")},
        {"--file longer than the file box",
         {"--file=/" + std::string(254, 'a'), "PLUGIN"},
         2,
         "",
         Refused(program, "--file: needs a path of 1 to 254 bytes")},
        {"--file empty",
         {"--file", "", "PLUGIN"},
         2,
         "",
         Refused(program, "--file: needs a path of 1 to 254 bytes")},
        {"--trace without its file",
         {"--cancel", "PLUGIN", "--trace"},
         2,
         "",
         program + ": --trace"},
        {"trace with a wrong command line is not made",
         {"--trace=trace.txt", "--cancel", "--bogus", "PLUGIN"},
         2,
         "",
         Refused(program, "The following argument was not expected: --bogus"),
         {},
         0,
         {"trace.txt"}},
        // An output lost after the run: named, and the run fails.
        {"trace on a full device",
         {"--cancel", "--trace=" + kFullDevice, "PLUGIN"},
         1,
         "",
         program + ": cannot write the trace " + kFullDevice + ": No space left on device" +
             kNewline},
        {"trace that cannot be written",
         {"--cancel", "--trace=no/such/folder/t", "PLUGIN"},
         2,
         "",
         program + ": cannot write the trace no/such/folder/t: "},
#if defined(_WIN32)
        // The system's text for the code, as Wine words it.
        {"plug-in that cannot be loaded",
         {"--cancel", "/no-such-plugin.dll"},
         3,
         "",
         program +
             ": cannot load the plug-in: /no-such-plugin.dll: LoadLibrary failed with "
             "error 126 (Module not found)" +
             kNewline},
#else
        // Past the limit the system sends a signal that would end the host.
        // The limit holds the outputs' texts but not the trace, which has
        // the file's name twice.
        {"trace beyond the file size limit",
         {"--file=" + longName, "--trace=trace.txt", "PLUGIN"},
         1,
         longName,
         program + ": cannot write the trace trace.txt: File too large" + kNewline,
         {},
         1024},
        {"plug-in that cannot be loaded",
         {"--cancel", "/no-such-plugin.so"},
         3,
         "",
         program + ": cannot load the plug-in: /no-such-plugin.so: "},
#endif
  };
}

// The checks are EXPECT, not ASSERT, so a failing row does not keep the later ones from running;
// each message carries the row's name because all rows fail at the same source lines.
void ExpectCommandLineAnswers(const std::string& host, const std::vector<CommandLineCase>& cases,
                              const std::function<std::string(const std::string&)>& errFilter) {
  for (const CommandLineCase& c : cases) {
    // Made anew for each row, so that a trace.txt from one row cannot fail the notMade check of
    // another.
    CTempDir dir;
    HostOptions options;
    // Otherwise RunHost would add its own --trace and the plug-in's path, and a row without a
    // plug-in could not be run.
    options.bare = true;
    // The whole argument must equal the placeholder; within a longer argument it is passed on as
    // it stands.
    for (const std::string& arg : c.args)
      options.args.push_back(arg == "PLUGIN" ? BuiltPlugin() : arg);
    options.environment = c.environment;
    options.fileSizeLimit = c.fileSizeLimit;
    HostRun run = RunHost(host, dir.Path().string(), options);
    // Has to come before the checks, as a row with an empty err demands an empty stream.
    if (errFilter) run.err = errFilter(run.err);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
    // An empty text is found in any string, so searching for it would accept whatever the host
    // printed; emptiness needs its own check.
    if (c.out.empty()) {
      EXPECT_EQ(run.out, "") << c.name;
    } else {
      EXPECT_NE(run.out.find(c.out), std::string::npos) << c.name << "\n" << run.out;
    }
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "") << c.name;
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << "\n" << run.err;
    }
    for (const std::string& name : c.notMade) {
      EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << c.name << ": " << name;
    }
  }
}

}  // namespace kalvor
