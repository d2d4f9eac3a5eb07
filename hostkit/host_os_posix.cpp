#include <dlfcn.h>
#include <unistd.h>

#include "hostkit/host_os.h"

void* OpenLibrary(const char* path, std::string* error) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) *error = dlerror();
  return library;
}

void* FindSymbol(void* library, const char* name) { return dlsym(library, name); }

void CloseLibrary(void* library) { dlclose(library); }

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }
