// The platform layer on 32-bit Windows.
#include <locale.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "files/profile_file.h"
#include "platform/platform.h"

namespace kalvor {

const char kPathSeparator = '\\';

namespace {

// The text as wide characters in out, cut to what fits; empty when it
// cannot be decoded.
template <size_t Size>
void Decode(const char* text, UINT codePage, wchar_t (&out)[Size]) {
  if (MultiByteToWideChar(codePage, 0, text, -1, out, static_cast<int>(Size)) == 0) out[0] = L'\0';
  out[Size - 1] = L'\0';
}

bool IsDiskFile(HANDLE file) { return GetFileType(file) == FILE_TYPE_DISK; }

bool IsReadOnly(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  return !GetFileInformationByHandle(file, &information) ||
         (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

size_t ReadHandle(void* file, char* buffer, size_t size) {
  DWORD n = 0;
  if (!ReadFile(*static_cast<HANDLE*>(file), buffer, static_cast<DWORD>(size), &n, nullptr))
    return 0;
  return n;
}

// Our own lookup of a settings file that the system's lookup cannot name:
// the file as the relative path opens it.
int ReadProfileByHandle(const char* path, const char* section, const char* key, char* out,
                        int size) {
  out[0] = '\0';
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const int copied =
      IsDiskFile(file) ? ReadProfileFile(ReadHandle, &file, section, key, out, size) : 0;
  CloseHandle(file);
  return copied;
}

}  // namespace

FileHandle OpenLogFile(const char* name) {
  HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kNoFile;
  // An administrator's open may pass a read-only file; it still counts as
  // one that cannot be written, and so does anything but a file on disk.
  if (!IsDiskFile(file) || IsReadOnly(file)) {
    CloseHandle(file);
    return kNoFile;
  }
  SetFilePointer(file, 0, nullptr, FILE_END);
  return FileHandle{reinterpret_cast<intptr_t>(file), 0};
}

void WriteFileBlock(FileHandle file, const char* data, int size) {
  if (!IsOpen(file)) return;
  DWORD written = 0;
  WriteFile(reinterpret_cast<HANDLE>(file.system), data, static_cast<DWORD>(size), &written,
            nullptr);
}

void CloseFileHandle(FileHandle file) {
  if (IsOpen(file)) CloseHandle(reinterpret_cast<HANDLE>(file.system));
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
  // The system's lookup reads only a file whose full path fits the
  // platform's path limit.
  char fullPath[MAX_PATH];
  const DWORD length = GetFullPathNameA(path, MAX_PATH, fullPath, nullptr);
  if (length == 0 || length >= MAX_PATH) return ReadProfileByHandle(path, section, key, out, size);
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
  wchar_t wideText[1024];
  wchar_t wideCaption[128];
  Decode(text, CP_ACP, wideText);
  Decode(caption, 1251, wideCaption);
  MessageBoxW(nullptr, wideText, wideCaption, MB_OK);
}

void WriteStandardError(const char* text, int size) {
  std::fwrite(text, 1, static_cast<size_t>(size), stderr);
  std::fflush(stderr);
}

unsigned long long PhysicalMemorySize() {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
}

}  // namespace kalvor
