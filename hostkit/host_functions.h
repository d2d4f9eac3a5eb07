// The host API as the hosts provide it: every function, the library that
// exports it and, for the calls the plug-in times, the operation's short
// name (the stand-in's --spend, the real host's snapshot names).
#pragma once

#include <cstddef>
#include <string>

namespace kalvor {

enum class HostLibrary { kUfun, kUgopenint };

struct HostFunction {
  const char* name;
  HostLibrary library;
  // Null for a call the plug-in does not time.
  const char* operation;
};

inline constexpr HostFunction kHostFunctions[] = {
    {"UF_initialize", HostLibrary::kUfun, nullptr},
    {"UF_terminate", HostLibrary::kUfun, nullptr},
    {"UF_get_fail_message", HostLibrary::kUfun, nullptr},
    {"UF_PART_open", HostLibrary::kUfun, "open"},
    {"UF_VIEW_ask_visualization", HostLibrary::kUfun, nullptr},
    {"UF_VIEW_set_visualization", HostLibrary::kUfun, "visualize"},
    {"UF_UI_set_status", HostLibrary::kUgopenint, nullptr},
    {"UF_UI_create_filebox", HostLibrary::kUgopenint, nullptr},
    {"UF_VIEW_zoom_view", HostLibrary::kUgopenint, "zoom"},
    {"UF_VIEW_rotate_view", HostLibrary::kUgopenint, "rotate"},
    {"UF_DISP_regenerate_display", HostLibrary::kUgopenint, "regenerate"},
};

// The function of that name, or null.
const HostFunction* FindHostFunction(const std::string& name);
// The timed function whose operation has that short name, or null.
const HostFunction* FindOperation(const std::string& operation);

}  // namespace kalvor
