#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "hostkit/host_os.h"

namespace kalvor {

const char kPluginFileName[] = "kalvor.dll";

namespace {

// The system's text for an error code, without its line end.
std::string ErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message(text != nullptr ? text : "", length);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "no text for this error" : message;
}

std::wstring Wide(const std::string& text, UINT codePage) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  std::wstring wide(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, &wide[0], static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(const std::wstring& wide, UINT codePage) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  std::string text(
      WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, &text[0], static_cast<int>(text.size()),
                      nullptr, nullptr);
  return text;
}

}  // namespace

void* OpenLibrary(const char* path, std::string* error) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) {
    const DWORD code = GetLastError();
    *error = std::string(path) + ": LoadLibrary failed with error " + std::to_string(code) + " (" +
             ErrorText(code) + ")";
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
  return Narrow(Wide(text, encoding == TextEncoding::kCp1251 ? 1251 : CP_ACP), CP_UTF8);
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
