// The real host's command line: its own options and exit codes, and those
// every host shares.
#include <gtest/gtest.h>

#include "host_header.h"
#include "private_xvfb.h"
#include "support/command_line_cases.h"
#include "support/host_exports.h"

using namespace kalvor;

namespace {

const std::string kProgram = "kalvor-occt-host";

// The refusal repeats the size as it was given, so one helper serves each malformed or
// out-of-range value that has no control characters.
std::string SizeRefused(const std::string& size) {
  return kProgram + ": --size: needs WIDTHxHEIGHT, 16 to 8192 pixels each, not " + size + "\n";
}

TEST(OcctHostCommandLineTest, SharedOptionsAndExitCodes) {
  ExpectCommandLineAnswers(KALVOR_OCCT_HOST, SharedCommandLineCases(kProgram), WithoutHeader);
}

// Covers values that a loose number parser would let through, and the lower bound as an accepted
// size.
TEST(OcctHostCommandLineTest, SizeIsTwoWholeNumbersInRange) {
  std::vector<CommandLineCase> cases;
  // The first size is 2^32 + 16 by 2^32 + 100: cut to 32 bits it would become 16x100 and pass. 15
  // and 8193 lie one outside each bound, and 0x10 would be 16 if read as hexadecimal.
  for (const char* size : {"4294967312x4294967396", "100x100junk", "100x", "x100", "100", "15x100",
                           "100x8193", "-100x100", "100x 100", "0x10x100"}) {
    cases.push_back({size, {"--size", size, "--cancel", "PLUGIN"}, 2, "", SizeRefused(size)});
  }
  cases.push_back({"smallest", {"--size=16x16", "--cancel", "PLUGIN"}, 0, "", ""});
  ExpectCommandLineAnswers(KALVOR_OCCT_HOST, cases, WithoutHeader);
}

// In the last case the folder and the trace file come before the faulty size, so a host that acted
// on options while still reading them would leave both behind. Nothing can be made below
// /dev/null, which is a device and not a folder, whatever rights the test runs with.
TEST(OcctHostCommandLineTest, FolderForSnapshotsIsMadeOnlyForAWholeCommandLine) {
  ExpectCommandLineAnswers(
      KALVOR_OCCT_HOST,
      {{"under a file",
        {"--snapshots", "/dev/null/shots", "--cancel", "PLUGIN"},
        2,
        "",
        kProgram + ": --snapshots: cannot make the folder /dev/null/shots: "},
       {"with a wrong step",
        {"--snapshots", "shots", "--snapshot-step", "0", "--cancel", "PLUGIN"},
        2,
        "",
        kProgram + ": --snapshot-step: Value 0 not in range",
        {},
        0,
        {"shots"}},
       {"with a wrong option after it",
        {"--snapshots=shots", "--trace=trace.txt", "--cancel", "--size=1x1", "PLUGIN"},
        2,
        "",
        SizeRefused("1x1"),
        {},
        0,
        {"shots", "trace.txt"}}},
      WithoutHeader);
}

// The raw bytes would act on a terminal: 0x1b starts a colour sequence and 0x07 rings the bell.
// The doubled backslashes expect them spelled out as the four characters \x1b and \x07. The bad
// file name fails the run with 1, the bad size fails the command line with 2.
TEST(OcctHostCommandLineTest, MessagesShowControlCharactersEscaped) {
  ExpectCommandLineAnswers(
      KALVOR_OCCT_HOST,
      {{"a file name",
        {"--file", "a\x1b[31mred", "PLUGIN"},
        1,
        "a\\x1b[31mred",
        kProgram +
            ": UF_PART_open failed with code 103: Cannot read the STEP file a\\x1b[31mred\n"},
       {"a wrong size",
        {"--size", "1\x07x1", "--cancel", "PLUGIN"},
        2,
        "",
        kProgram + ": --size: needs WIDTHxHEIGHT, 16 to 8192 pixels each, not 1\\x07x1\n"}},
      WithoutHeader);
}

// Each unusable display must end in exit code 1, with the same reason in the status line and in
// the UF_initialize message.
TEST(OcctHostCommandLineTest, DisplayThatCannotBeUsedFailsTheRun) {
  const std::string failed = kProgram + ": UF_initialize failed with code 101: ";
  // Declared at the top of the test so that it lives through the cases below; SetUp is called by
  // hand before Display() is read for the message and for the environment.
  CPrivateXvfb withoutGlx(false);
  withoutGlx.SetUp();
  const std::string noGl = "The X display " + withoutGlx.Display() +
                           " has no OpenGL: its server lacks the GLX extension";
  ExpectCommandLineAnswers(KALVOR_OCCT_HOST, {
                                                 {"no display",
                                                  {"--cancel", "PLUGIN"},
                                                  1,
                                                  "[status] No X display",
                                                  failed + "No X display",
                                                  {"DISPLAY="}},
                                                 {"a display that is not there",
                                                  {"--cancel", "PLUGIN"},
                                                  1,
                                                  "[status] Cannot open the X display :4999",
                                                  failed + "Cannot open the X display :4999",
                                                  {"DISPLAY=:4999"}},
                                                 {"a display without OpenGL",
                                                  {"--cancel", "PLUGIN"},
                                                  1,
                                                  "[status] " + noGl + "\n",
                                                  failed + noGl + "\n",
                                                  {"DISPLAY=" + withoutGlx.Display()}},
                                             });
}

// Compares for equality, so a function missing from a library fails the test, and so does an extra
// one.
TEST(OcctHostCommandLineTest, HostLibrariesExportTheirPartOfTheTable) {
  EXPECT_EQ(ExportedApiFunctions(KALVOR_OCCT_UFUN), TableFunctions(kalvor::HostLibrary::kUfun));
  EXPECT_EQ(ExportedApiFunctions(KALVOR_OCCT_UGOPENINT),
            TableFunctions(kalvor::HostLibrary::kUgopenint));
}

}  // namespace
