// What the stand-in host needs from the operating system; in libufun.
#pragma once

#include <string>

#include "standin/export.h"

// The plug-in's entry points, from a loaded library.
struct PluginLibrary {
  void* handle = nullptr;
  void (*ufsta)(char*, int*, int) = nullptr;
  int (*ufusr_ask_unload)(void) = nullptr;
};

// Loads the library and finds both entry points; on failure says why.
STANDIN_SHARED bool LoadPlugin(const char* path, PluginLibrary* plugin, std::string* error);
STANDIN_SHARED void UnloadPlugin(PluginLibrary* plugin);

STANDIN_SHARED bool StdinIsTerminal();
