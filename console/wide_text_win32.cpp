/*
 * Converts text by calling the Windows functions twice, first for the length and then for the
 * characters.
 */
#include <windows.h>

#include "console/wide_text.h"

namespace kalvor {

std::wstring WideText(const std::string& text, unsigned codePage) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // The explicit size keeps a terminating NUL out of the count, so the string is exactly as long
  // as its text.
  std::wstring wide(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, &wide[0], static_cast<int>(wide.size()));
  return wide;
}

std::string Utf8Text(const wchar_t* wide, int size) {
  if (size <= 0) return std::string();
  std::string utf8(WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, size, &utf8[0], static_cast<int>(utf8.size()), nullptr,
                      nullptr);
  return utf8;
}

std::string SystemErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // When the system has no message, length is 0 and Utf8Text returns before it reads the null
  // pointer.
  std::string words = Utf8Text(text, static_cast<int>(length));
  LocalFree(text);
  // The full stop goes too: "Access is denied." and its line end become "Access is denied", to
  // which callers can add.
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  return words.empty() ? "system error " + std::to_string(code) : words;
}

}  // namespace kalvor
