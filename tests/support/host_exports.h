// The host API functions a host library exports, against the host kit's
// table of them.
#pragma once

#include <set>
#include <string>

#include "hostkit/host_functions.h"

namespace kalvor {

// The UF_ functions the shared library at path defines (POSIX: nm -D).
std::set<std::string> ExportedApiFunctions(const std::string& path);

// The table's functions of that library.
std::set<std::string> TableFunctions(kalvor::HostLibrary library);

}  // namespace kalvor
