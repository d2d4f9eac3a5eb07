#include <io.h>
#include <stdio.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>

#include "console/console_text.h"

namespace kalvor {

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &wide[0], static_cast<int>(wide.size()));
  return wide;
}

std::string Utf8(const wchar_t* wide, int size) {
  if (size <= 0) return std::string();
  std::string utf8(WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, size, &utf8[0], static_cast<int>(utf8.size()), nullptr,
                      nullptr);
  return utf8;
}

HANDLE Handle(ConsoleStream stream) {
  return GetStdHandle(stream == ConsoleStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// The system's words for an error code, without the line end it ends with.
std::string ErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words = Utf8(text, static_cast<int>(length));
  LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  return words.empty() ? "system error " + std::to_string(code) : words;
}

// A file's identity on disk: its volume and its index there.
struct FileIdentity {
  ULONGLONG volume = 0;  // 0 when the system cannot name it
  FILE_ID_128 index = {};
};

// False for consoles, pipes and devices.
bool Identify(HANDLE handle, FileIdentity* identity) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK)
    return false;
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    identity->volume = id.VolumeSerialNumber;
    identity->index = id.FileId;
    return true;
  }
  // Systems before Windows 8 know only the 64-bit index.
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return false;
  identity->volume = information.dwVolumeSerialNumber;
  const ULONGLONG index =
      (static_cast<ULONGLONG>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  std::memcpy(identity->index.Identifier, &index, sizeof index);
  return true;
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide != nullptr && i < count; ++i) {
    arguments.push_back(Utf8(wide[i], static_cast<int>(wcslen(wide[i]))));
  }
  LocalFree(wide);
  return arguments;
}

bool WriteText(ConsoleStream stream, const std::string& utf8) {
  const HANDLE handle = Handle(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return utf8.empty();
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Wide(utf8);
    for (size_t done = 0; done < wide.size();) {
      // Consoles take a limited amount of text per call.
      const DWORD piece = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
      DWORD written = 0;
      if (!WriteConsoleW(handle, wide.data() + done, piece, &written, nullptr) || written == 0) {
        return false;
      }
      done += written;
    }
    return true;
  }
  for (size_t done = 0; done < utf8.size();) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(utf8.size() - done, 1 << 20));
    if (!WriteFile(handle, utf8.data() + done, piece, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

bool IsConsole(ConsoleStream stream) {
  DWORD mode = 0;
  return GetConsoleMode(Handle(stream), &mode) != 0;
}

std::FILE* OpenFile(const std::string& path, const char* mode, std::string* reason) {
  SetLastError(ERROR_SUCCESS);
  std::FILE* file = _wfopen(Wide(path).c_str(), Wide(mode).c_str());
  if (file == nullptr) {
    const DWORD code = GetLastError();
    *reason = code != ERROR_SUCCESS ? ErrorText(code) : std::string(strerror(errno));
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) {
      *reason += "; another program has it open: close it and run again";
    }
  }
  return file;
}

FileKind KindOf(std::FILE* file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION information;
      const bool folder = GetFileInformationByHandle(handle, &information) &&
                          (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      return folder ? FileKind::kFolder : FileKind::kRegular;
    }
    case FILE_TYPE_CHAR:
      return FileKind::kDevice;
    default:
      return FileKind::kOther;
  }
}

std::FILE* OpenToRead(const std::string& path, FileKind* kind, std::string* reason) {
  // Opening waits for nothing here: a pipe that is busy fails at once.
  std::FILE* file = OpenFile(path, "rb", reason);
  if (file != nullptr) *kind = KindOf(file);
  return file;
}

bool IsStandardOutput(const std::string& path) {
  FileIdentity output, file;
  if (!Identify(Handle(ConsoleStream::kOutput), &output)) return false;
  // No access asked for: only the file's identity is read, whoever holds it.
  const HANDLE handle =
      CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const bool known = Identify(handle, &file);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  // Wine names no volume for a handle inherited from a Unix shell's
  // redirection: the same index on an unnamed volume counts as the same file.
  return known && std::memcmp(&output.index, &file.index, sizeof file.index) == 0 &&
         (output.volume == file.volume || output.volume == 0 || file.volume == 0);
}

bool AloneOnConsole() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace kalvor
