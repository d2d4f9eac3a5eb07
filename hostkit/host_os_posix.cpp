#include <dlfcn.h>
#include <unistd.h>

#include "hostkit/host_os.h"
#include "text/cp1251.h"

const char kPluginFileName[] = "kalvor.so";

void* OpenLibrary(const char* path, std::string* error) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) *error = dlerror();
  return library;
}

void* FindSymbol(void* library, const char* name) { return dlsym(library, name); }

void CloseLibrary(void* library) { dlclose(library); }

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

void PrintText(std::FILE* stream, const std::string& text, TextEncoding encoding) {
  const std::string shown =
      encoding == TextEncoding::kCp1251 ? kalvor::Cp1251ToUtf8(text.data(), text.size()) : text;
  std::fwrite(shown.data(), 1, shown.size(), stream);
}
