#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "hostkit/host_os.h"

bool LoadPlugin(const char* path, PluginLibrary* plugin, std::string* error) {
  HMODULE module = LoadLibraryA(path);
  if (module == nullptr) {
    *error =
        std::string(path) + ": LoadLibrary failed with error " + std::to_string(GetLastError());
    return false;
  }
  plugin->handle = module;
  // Through the generic function pointer type, as the loader hands it out.
  typedef void (*Function)(void);
  plugin->ufsta = reinterpret_cast<void (*)(char*, int*, int)>(
      reinterpret_cast<Function>(GetProcAddress(module, "ufsta")));
  plugin->ufusr_ask_unload = reinterpret_cast<int (*)(void)>(
      reinterpret_cast<Function>(GetProcAddress(module, "ufusr_ask_unload")));
  if (plugin->ufsta == nullptr || plugin->ufusr_ask_unload == nullptr) {
    *error =
        std::string(path) + ": the entry points ufsta and ufusr_ask_unload are not both exported";
    UnloadPlugin(plugin);
    return false;
  }
  return true;
}

void UnloadPlugin(PluginLibrary* plugin) {
  if (plugin->handle != nullptr) FreeLibrary(static_cast<HMODULE>(plugin->handle));
  *plugin = PluginLibrary();
}

bool StdinIsTerminal() { return _isatty(_fileno(stdin)) != 0; }
