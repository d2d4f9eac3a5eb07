#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "console/wide_text.h"
#include "hostkit/host_os.h"

namespace kalvor {

const char kPluginFileName[] = "kalvor.dll";

void* OpenLibrary(const char* path, std::string* error) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) {
    const DWORD code = GetLastError();
    *error = std::string(path) + ": LoadLibrary failed with error " + std::to_string(code) + " (" +
             SystemErrorText(code) + ")";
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

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length == sizeof path) return std::string();
  const std::string program(path, length);
  return program.substr(0, program.find_last_of("\\/"));
}

// Windows has no signal for a file beyond a size limit.
void WithFileSizeSignalHeld(const std::function<void()>& write) { write(); }

std::string ToUtf8(const std::string& text, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) return text;
  const std::wstring wide =
      WideText(text, encoding == TextEncoding::kCp1251 ? 1251 : kCodePageAnsi);
  return Utf8Text(wide.data(), static_cast<int>(wide.size()));
}

void PrintText(ConsoleStream stream, const std::string& text, TextEncoding encoding) {
  std::string lines;
  for (const char c : ToUtf8(text, encoding)) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  WriteText(stream, lines);
}

}  // namespace kalvor
