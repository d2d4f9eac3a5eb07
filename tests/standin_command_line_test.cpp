// The stand-in host's command line: its own options and exit codes, and
// those every host shares.
#include <gtest/gtest.h>

#include "support/command_line_cases.h"
#include "support/host_process.h"

namespace {

#if defined(_WIN32)
const std::string kNewline = "\r\n";
// The completion message is a window of its own.
const std::string kCompletionShown = "";
#else
const std::string kNewline = "\n";
const std::string kCompletionShown = "/models/a.stp";
#endif

const std::string kProgram = "kalvor-standin";

std::string Failed(const std::string& what) { return kProgram + ": " + what + kNewline; }

TEST(StandinCommandLineTest, SharedOptionsAndExitCodes) {
  ExpectCommandLineAnswers(KALVOR_STANDIN_PATH, SharedCommandLineCases(kProgram));
}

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
          {"repeated options before the plug-in",
           {"--spend", "zoom=1", "--spend=open=1", "--message", "1=A", "--cancel", "PLUGIN"},
           0,
           "",
           ""},
      });
}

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

}  // namespace
