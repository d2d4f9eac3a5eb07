#include "benchmarks/tool_command_line.h"

#include <iostream>
#include <string>

#include "kalvor_version.h"

namespace kalvor::bench {

std::optional<int> ParseToolCommandLine(CLI::App& app, int argc, char** argv) {
  bool version = false;
  app.add_flag("--version", version, "show the version");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& error) {
    std::cerr << app.get_name() << ": " << error.what() << " (see --help)\n";
    return 2;
  }
  if (version) {
    std::cout << app.get_name() << " " << KALVOR_VERSION << "\n";
    return 0;
  }
  return std::nullopt;
}

}  // namespace kalvor::bench
