// The program's command line: help, version, and exit status 2 for a
// wrong one, with the program's name on each message.
#include <gtest/gtest.h>

#include "fleet_test_support.h"
#include "support/temp_dir.h"

namespace kalvor::fleet {
namespace {

TEST(CommandLineTest, AnswersAsTheOtherTools) {
  CTempDir dir;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    // An empty string demands a silent stream, while other text need just occur somewhere in it.
    // The --version case thus accepts any release that starts with 1.
    std::string out, err;
  };
  const Case cases[] = {
      {{"--help"}, 0, "add", ""},
      {{"add", "--help"}, 0, "PATH", ""},
      {{"export", "--help"}, 0, "runs/YYYY-MM.csv", ""},
      {{"--version"}, 0, "kalvor-fleet 1.", ""},
      {{}, 2, "", "kalvor-fleet: a command is needed"},
      {{"frobnicate"}, 2, "", "kalvor-fleet: "},
      {{"add", "--store", "x.db"}, 2, "", "kalvor-fleet: PATH is required"},
      {{"machines"}, 2, "", "kalvor-fleet: no store"},
      {{"history", "--store", "x.db", "--machine", "m", "--series", "spin"}, 2, "", "no series spin"},
      {{"runs", "--store", "x.db", "--since", "March"}, 2, "", "--since takes a date"},
      {{"machines", "--store", "absent.db"}, 1, "", "kalvor-fleet: absent.db: there is no store"},
      {{"add", "--store", "x.db", "no-such-folder"}, 1, "", "no-such-folder: no such file"},
  };
  for (const Case& c : cases) {
    // The variable is unset for the child because it can name the store, as
    // StoreFromTheEnvironment shows. A value left in the caller's shell would otherwise answer the
    // "machines" case, which expects "no store".
    const CommandResult result = RunCommand("env -u KALVOR_STORE " + Quoted(KALVOR_FLEET) + [&] {
      std::string args;
      for (const std::string& arg : c.args) args += " " + Quoted(arg);
      return args;
    }());
    // Label for failure messages, at most two words: {"add", "--store", "x.db"} gives "add
    // --store".
    const std::string name = c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(result.exitCode, c.exitCode) << name << ": " << result.err;
    if (c.out.empty()) EXPECT_EQ(result.out, "") << name;
    else EXPECT_NE(result.out.find(c.out), std::string::npos) << name << ": " << result.out;
    if (c.err.empty()) EXPECT_EQ(result.err, "") << name;
    else EXPECT_NE(result.err.find(c.err), std::string::npos) << name << ": " << result.err;
  }
  // Nothing made by the failed commands.
  EXPECT_FALSE(std::filesystem::exists("x.db"));
  EXPECT_FALSE(std::filesystem::exists("absent.db"));
}

TEST(CommandLineTest, StoreFromTheEnvironment) {
  CTempDir dir;
  Synthesize("fleet", {"--machines", "1", "--runs", "2"});
  // With no --store here, the variable is what names the database, and the assignment lasts for
  // this one command.
  const CommandResult added = RunCommand("KALVOR_STORE=env.db " + Quoted(KALVOR_FLEET) + " add fleet");
  EXPECT_EQ(added.exitCode, 0) << added.err;
  // One machine with two runs gives one log and two added runs. The whole line is compared, its
  // newline included.
  EXPECT_EQ(added.out, "2 runs added, 0 already known, 0 incomplete, 0 damaged, 0 without a record; 1 log read\n");
  EXPECT_TRUE(std::filesystem::exists("env.db"));
}

}  // namespace
}  // namespace kalvor::fleet
