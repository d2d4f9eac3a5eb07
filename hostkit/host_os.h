// What a host program needs from the operating system.
#pragma once

#include <string>

// The plug-in's entry points, from a loaded library.
struct PluginLibrary {
  void* handle = nullptr;
  void (*ufsta)(char*, int*, int) = nullptr;
  int (*ufusr_ask_unload)(void) = nullptr;
};

// Loads the library and finds both entry points; on failure says why.
bool LoadPlugin(const char* path, PluginLibrary* plugin, std::string* error);
void UnloadPlugin(PluginLibrary* plugin);

bool StdinIsTerminal();
