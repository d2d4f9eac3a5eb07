#include <dlfcn.h>
#include <unistd.h>

#include "hostkit/host_os.h"

bool LoadPlugin(const char* path, PluginLibrary* plugin, std::string* error) {
  plugin->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (plugin->handle == nullptr) {
    *error = dlerror();
    return false;
  }
  plugin->ufsta = reinterpret_cast<void (*)(char*, int*, int)>(dlsym(plugin->handle, "ufsta"));
  plugin->ufusr_ask_unload =
      reinterpret_cast<int (*)(void)>(dlsym(plugin->handle, "ufusr_ask_unload"));
  if (plugin->ufsta == nullptr || plugin->ufusr_ask_unload == nullptr) {
    *error =
        std::string(path) + ": the entry points ufsta and ufusr_ask_unload are not both exported";
    UnloadPlugin(plugin);
    return false;
  }
  return true;
}

void UnloadPlugin(PluginLibrary* plugin) {
  if (plugin->handle != nullptr) dlclose(plugin->handle);
  *plugin = PluginLibrary();
}

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }
