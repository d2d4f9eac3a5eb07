/*
 * Runs programs through the shell for the tests and hands back their exit code and captured
 * output. RunFleet and Synthesize quote their arguments and pass one command line to RunCommand,
 * which the PostgreSQL helper uses as well. That server is a function-local static: the first
 * request for a database starts it, later requests share it, and its destructor stops it and
 * removes its folder. When the start fails, the reason is kept and given to later callers, so
 * tests can skip.
 */
#include "fleet_test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kalvor::fleet {
namespace fs = std::filesystem;
namespace {

const char kPostgresBin[] = "/usr/lib/postgresql/15/bin";

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The constructor reports failure through m_why and leaves m_running false; the destructor still
// removes the folder if one was made.
class CPostgresServer {
 public:
  CPostgresServer() {
    if (!fs::exists(std::string(kPostgresBin) + "/initdb")) {
      m_why = std::string("PostgreSQL 15 is not installed (no ") + kPostgresBin + "/initdb)";
      return;
    }
    // mkdtemp writes over the X's in place, so this must be a writable array. The socket lies in
    // this folder too, and Linux limits a socket path to about 107 bytes.
    char folder[] = "/tmp/kalvor-fleet-pg-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      m_why = "no temporary folder for the server";
      return;
    }
    m_folder = folder;
    // The server refuses to run as root: it then runs as the package's user.
    m_as = geteuid() == 0 ? "runuser -u postgres -- " : "";
    // mkdtemp makes the folder for its creator alone, so the postgres user could not enter it
    // without the change of owner.
    if (geteuid() == 0 && std::system(("chown postgres " + m_folder).c_str()) != 0) {
      m_why = "the postgres user cannot own the server's folder";
      return;
    }
    const std::string bin = kPostgresBin;
    const CommandResult init = RunCommand(m_as + bin + "/initdb -D " + m_folder +
                                          "/data -A trust -U kalvor --no-sync");
    if (init.exitCode != 0) {
      m_why = "initdb failed: " + init.err;
      return;
    }
    // -w returns once the server accepts connections, so psql can follow directly. An empty
    // listen_addresses means no TCP port, just the socket under -k.
    const CommandResult start =
        RunCommand(m_as + bin + "/pg_ctl -D " + m_folder + "/data -w -l " + m_folder +
                   "/server.log -o \"-k " + m_folder + " -c listen_addresses='' -c fsync=off\" start");
    if (start.exitCode != 0) {
      m_why = "the server did not start: " + start.err + Slurp(m_folder + "/server.log");
      return;
    }
    m_running = true;
  }
  ~CPostgresServer() {
    if (m_running) {
      RunCommand(m_as + std::string(kPostgresBin) + "/pg_ctl -D " + m_folder +
                 "/data -w -m immediate stop");
    }
    std::error_code ignored;
    if (!m_folder.empty()) fs::remove_all(m_folder, ignored);
  }
  std::string NewDatabase(std::string* why) {
    if (!m_running) {
      *why = m_why;
      return "";
    }
    const std::string name = "fleet" + std::to_string(++m_databases);
    const CommandResult made = RunCommand(std::string(kPostgresBin) + "/psql -q -h " + m_folder +
                                          " -U kalvor -d postgres -c 'CREATE DATABASE " + name + "'");
    if (made.exitCode != 0) {
      *why = "CREATE DATABASE failed: " + made.err;
      return "";
    }
    // The socket folder goes in the host parameter because its slashes cannot stand in the URI's
    // host part.
    return "postgresql:///" + name + "?host=" + m_folder + "&user=kalvor";
  }

 private:
  std::string m_folder, m_as, m_why;
  bool m_running = false;
  int m_databases = 0;
};

}  // namespace

// A single quote cannot be escaped inside single quotes, so it closes them, adds \' and opens them
// again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

CommandResult RunCommand(const std::string& command) {
  static int calls = 0;
  const std::string stem = (fs::temp_directory_path() / ("kalvor-fleet-test-" +
                            std::to_string(getpid()) + "-" + std::to_string(++calls))).string();
  // The parentheses put the redirections on the whole command; without them "a; b" would redirect
  // b alone.
  const int status = std::system(("(" + command + ") </dev/null >" + stem + ".out 2>" + stem +
                                  ".err").c_str());
  CommandResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Slurp(stem + ".out");
  result.err = Slurp(stem + ".err");
  std::error_code ignored;
  fs::remove(stem + ".out", ignored);
  fs::remove(stem + ".err", ignored);
  return result;
}

CommandResult RunFleet(const std::vector<std::string>& args) {
  std::string command = Quoted(KALVOR_FLEET);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  return RunCommand(command);
}

void Synthesize(const std::string& folder, const std::vector<std::string>& args) {
  std::string command = Quoted(KALVOR_FLEET_SYNTH) + " " + Quoted(folder);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  const CommandResult result = RunCommand(command);
  // In a helper ASSERT_EQ returns from the helper alone; the calling test carries on, already
  // marked as failed.
  ASSERT_EQ(result.exitCode, 0) << result.err;
}

std::string NewPostgresDatabase(std::string* why) {
  static CPostgresServer server;
  return server.NewDatabase(why);
}

std::string NewStore(const std::string& backend, std::string* why, const std::string& name) {
  if (backend == "postgresql") return NewPostgresDatabase(why);
  return (fs::current_path() / (name + ".db")).string();
}

nlohmann::json MachinesOf(const std::string& store) {
  const CommandResult result = RunFleet({"machines", "--store", store, "--json", "-"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return nlohmann::json::parse(result.out, nullptr, false);
}

}  // namespace kalvor::fleet
