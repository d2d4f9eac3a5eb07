// The command line of the report's bench tools: --help, --version and a
// wrong command line, answered the same way by each.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>

namespace kalvor::bench {

// Adds --version, then parses. Returns the exit status when the tool is
// done (help or version shown: 0; a wrong command line, named on standard
// error: 2), or nothing when it should go on.
std::optional<int> ParseToolCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace kalvor::bench
