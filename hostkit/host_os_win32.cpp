#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "hostkit/host_os.h"

void* OpenLibrary(const char* path, std::string* error) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) {
    *error =
        std::string(path) + ": LoadLibrary failed with error " + std::to_string(GetLastError());
  }
  return library;
}

void* FindSymbol(void* library, const char* name) {
  // Through the generic function pointer type, as the loader hands it out.
  return reinterpret_cast<void*>(
      reinterpret_cast<void (*)(void)>(GetProcAddress(static_cast<HMODULE>(library), name)));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

bool StdinIsTerminal() { return _isatty(_fileno(stdin)) != 0; }
