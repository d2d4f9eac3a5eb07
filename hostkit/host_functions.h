// The host API as the hosts provide it: every function and the library that
// exports it, from the definition files of the two host libraries, and the
// short names of the operations the plug-in times (the stand-in's --spend,
// the real host's snapshot names).
#pragma once

#include <string>

namespace kalvor {

enum class HostLibrary { kUfun, kUgopenint };

struct HostFunction {
  const char* name;
  HostLibrary library;
};

// Written by the build from host/libufun.def and host/libugopenint.def.
inline constexpr HostFunction kHostFunctions[] = {
#include "host_api_functions.inc"
};

struct TimedOperation {
  const char* function;
  const char* operation;
};

inline constexpr TimedOperation kTimedOperations[] = {
    {"UF_PART_open", "open"},
    {"UF_VIEW_zoom_view", "zoom"},
    {"UF_VIEW_rotate_view", "rotate"},
    {"UF_VIEW_set_visualization", "visualize"},
    {"UF_DISP_regenerate_display", "regenerate"},
};

// The short name of the function's operation; null for a call the plug-in
// does not time.
const char* OperationOf(const std::string& function);
// Whether operation is the short name of a timed call.
bool IsOperation(const std::string& operation);

}  // namespace kalvor
