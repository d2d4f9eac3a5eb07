/*
 * Gathers two sets of function names that can be compared: those a built library exports, as nm
 * lists them, and those the host kit's table gives to a library.
 */
#include "support/host_exports.h"

#include <cstdio>
#include <sstream>

namespace kalvor {

std::set<std::string> ExportedApiFunctions(const std::string& path) {
  std::string text;
  const std::string command = "nm -D --defined-only --format=just-symbols '" + path + "'";
  // When the pipe cannot be opened or nm prints no names, the set comes back empty.
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
    pclose(pipe);
  }
  std::set<std::string> functions;
  std::istringstream in(text);
  for (std::string symbol; in >> symbol;) {
    if (symbol.rfind("UF_", 0) == 0) functions.insert(symbol);
  }
  return functions;
}

std::set<std::string> TableFunctions(kalvor::HostLibrary library) {
  std::set<std::string> functions;
  for (const kalvor::HostFunction& function : kalvor::kHostFunctions) {
    if (function.library == library) functions.insert(function.name);
  }
  return functions;
}

}  // namespace kalvor
