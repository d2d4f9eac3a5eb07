// Running kalvor-fleet and its fleet generator, and a private PostgreSQL
// server for the cases that run against both stores.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kalvor::fleet {

struct CommandResult {
  int exitCode = -1;
  std::string out, err;
};

// Runs the shell command in the current folder, standard input empty.
CommandResult RunCommand(const std::string& command);
// kalvor-fleet with the arguments, each quoted for the shell.
CommandResult RunFleet(const std::vector<std::string>& args);
std::string Quoted(const std::string& text);
// The fleet generator's machines into folder; fails the test when it fails.
void Synthesize(const std::string& folder, const std::vector<std::string>& args);

// A PostgreSQL server of the test program's own, on a Unix socket in a
// temporary folder, started on first use and stopped at exit. Each call of
// NewDatabase gives a fresh database's URI; empty, with the reason in
// *why, where the server cannot run here.
std::string NewPostgresDatabase(std::string* why);

// The store's name for a backend: an SQLite file NAME.db in the current
// folder, or a new PostgreSQL database (empty when it cannot run).
std::string NewStore(const std::string& backend, std::string* why,
                     const std::string& name = "fleet");

// `machines --json -` of the store, parsed.
nlohmann::json MachinesOf(const std::string& store);

}  // namespace kalvor::fleet
