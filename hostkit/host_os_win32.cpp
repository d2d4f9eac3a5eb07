#include <io.h>
#include <stdio.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "console/wide_text.h"
#include "hostkit/host_os.h"

namespace kalvor {

const char kPluginFileName[] = "kalvor.dll";

void* OpenLibrary(const char* path, std::string* error) {
  HMODULE library = LoadLibraryW(WideText(path, kCodePageUtf8).c_str());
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

std::vector<GivenArgument> GivenArguments(int, char**) {
  std::vector<GivenArgument> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; wide != nullptr && i < count; ++i) {
    const int length = static_cast<int>(wcslen(wide[i]));
    // The ANSI text exactly, or a default character where there is none.
    BOOL lost = FALSE;
    const int narrow = length == 0 ? 1
                                   : WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide[i],
                                                         length, nullptr, 0, nullptr, &lost);
    arguments.push_back({Utf8Text(wide[i], length), narrow > 0 && !lost});
  }
  LocalFree(wide);
  return arguments;
}

std::string ProgramFolder() {
  // Wide, for a folder with characters that the ANSI code page lacks; the
  // buffer grows for a path beyond MAX_PATH, up to the longest there is.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return std::string();
    path.resize(path.size() * 2);
  }
  const std::string program = Utf8Text(path.data(), static_cast<int>(path.size()));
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
