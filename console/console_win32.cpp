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
#include "console/wide_text.h"

namespace kalvor {

namespace {

HANDLE Handle(ConsoleStream stream) {
  return GetStdHandle(stream == ConsoleStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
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
    arguments.push_back(Utf8Text(wide[i], static_cast<int>(wcslen(wide[i]))));
  }
  LocalFree(wide);
  return arguments;
}

bool WriteText(ConsoleStream stream, const std::string& utf8) {
  const HANDLE handle = Handle(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return utf8.empty();
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = WideText(utf8, kCodePageUtf8);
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
  std::FILE* file =
      _wfopen(WideText(path, kCodePageUtf8).c_str(), WideText(mode, kCodePageUtf8).c_str());
  if (file == nullptr) {
    const DWORD code = GetLastError();
    *reason = code != ERROR_SUCCESS ? SystemErrorText(code) : std::string(strerror(errno));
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
  const HANDLE handle = CreateFileW(WideText(path, kCodePageUtf8).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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
