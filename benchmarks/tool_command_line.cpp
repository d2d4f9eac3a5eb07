/*
 * Turns the outcomes of CLI11's parsing, which arrive as exceptions, into printed text and an exit
 * status.
 */
#include "benchmarks/tool_command_line.h"

#include <iostream>
#include <string>

#include "kalvor_version.h"

namespace kalvor::bench {

std::optional<int> ParseToolCommandLine(CLI::App& app, int argc, char** argv) {
  // Answered before the required arguments are looked for, as --help is.
  app.set_version_flag("--version", app.get_name() + " " + KALVOR_VERSION, "show the version");
  // The help and version exceptions derive from ParseError, so their handlers must come first or
  // both would end as errors with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& error) {
    std::cerr << app.get_name() << ": " << error.what() << " (see --help)\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace kalvor::bench
