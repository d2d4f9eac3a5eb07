// The platform layer on 32-bit Windows.
#include <locale.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/platform.h"

const char kPathSeparator = '\\';

namespace {

std::wstring Decode(const char* text, UINT codePage) {
  const int length = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text, -1, &wide[0], length);
  return wide;
}

}  // namespace

FileHandle OpenLogFile(const char* name) {
  HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kNoFile;
  SetFilePointer(file, 0, nullptr, FILE_END);
  return reinterpret_cast<FileHandle>(file);
}

void WriteFileBlock(FileHandle file, const char* data, int size) {
  if (file == kNoFile) return;
  DWORD written = 0;
  WriteFile(reinterpret_cast<HANDLE>(file), data, static_cast<DWORD>(size), &written, nullptr);
}

void CloseFileHandle(FileHandle file) {
  if (file != kNoFile) CloseHandle(reinterpret_cast<HANDLE>(file));
}

bool CanUseSettingsFile(const char* name) {
  HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  // An administrator's open may pass a read-only file; it still counts as
  // read-only.
  const DWORD attributes = GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

unsigned CurrentDirectory(char* buffer, unsigned size) {
  return GetCurrentDirectoryA(size, buffer);
}

int ReadProfileString(const char* path, const char* section, const char* key, char* out, int size) {
  if (size <= 0) return 0;
  return static_cast<int>(
      GetPrivateProfileStringA(section, key, "", out, static_cast<DWORD>(size), path));
}

uint32_t TickCount() {
  // The performance counter in milliseconds, wrapping at 32 bits like the
  // system tick count but without its 10 to 16 ms steps.
  static const LONGLONG frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  const ULONGLONG count = static_cast<ULONGLONG>(counter.QuadPart);
  const ULONGLONG ms = count / frequency * 1000u + count % frequency * 1000u / frequency;
  return static_cast<uint32_t>(ms);
}

void CurrentLocalTime(LocalTime* time) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  time->year = now.wYear - 1900;
  time->month = now.wMonth - 1;
  time->day = now.wDay;
  time->hour = now.wHour;
  time->minute = now.wMinute;
  time->second = now.wSecond;
  time->millisecond = now.wMilliseconds;
}

int FormatText(char* out, int size, const char* format, ...) {
  if (size <= 0) return 0;
  // The runtime's formatting in a C locale of our own, whatever the host set.
  static const _locale_t cLocale = _create_locale(LC_ALL, "C");
  va_list args;
  va_start(args, format);
  int length = _vsnprintf_l(out, static_cast<size_t>(size), format, cLocale, args);
  va_end(args);
  // A cut text is not terminated by the runtime.
  if (length < 0 || length >= size) {
    length = size - 1;
    out[length] = '\0';
  }
  return length;
}

void ShowMessage(const char* text, const char* caption) {
  // The caption is Windows-1251 and the text, the host's file name, is in
  // the ANSI code page: shown as wide text, both read right everywhere.
  MessageBoxW(nullptr, Decode(text, CP_ACP).c_str(), Decode(caption, 1251).c_str(), MB_OK);
}

void WriteStandardError(const char* text, int size) {
  std::fwrite(text, 1, static_cast<size_t>(size), stderr);
  std::fflush(stderr);
}
