// The platform layer on 32-bit Windows.
#include <cpuid.h>
#include <locale.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/platform.h"
#include "text/utf8.h"

namespace kalvor {

const char kPathSeparator = '\\';

namespace {

// The text as wide characters in out, size of them with the NUL; empty
// when it cannot be decoded or does not fit. Returns the length.
size_t Decode(const char* text, UINT codePage, wchar_t* out, size_t size) {
  const int length = MultiByteToWideChar(codePage, 0, text, -1, out, static_cast<int>(size));
  out[length > 0 ? length - 1 : 0] = L'\0';
  return length > 0 ? static_cast<size_t>(length - 1) : 0;
}

bool IsDiskFile(HANDLE file) { return GetFileType(file) == FILE_TYPE_DISK; }

bool IsReadOnly(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  return !GetFileInformationByHandle(file, &information) ||
         (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

namespace {

// Opens a file on disk that is not read-only with the access given, created
// when missing and its content kept, sharing it as given. Sets *failure.
HANDLE OpenDiskFile(const char* name, DWORD access, DWORD share, FileOpenFailure* failure) {
  *failure = kFileOpened;
  HANDLE file =
      CreateFileA(name, access, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *failure = GetLastError() == ERROR_SHARING_VIOLATION ? kFileHeldElsewhere : kFileNotWritable;
  } else if (!IsDiskFile(file) || IsReadOnly(file)) {
    // An administrator's open may pass a read-only file; it still counts as
    // one that cannot be written, and so does anything but a file on disk.
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    *failure = kFileNotWritable;
  }
  return file;
}

}  // namespace

FileHandle OpenLogFile(const char* name, FileOpenFailure* failure) {
  // Append access alone makes every write go to the end; sharing it only
  // for reading holds it against every other writer.
  FileOpenFailure why;
  HANDLE file = OpenDiskFile(name, FILE_APPEND_DATA, FILE_SHARE_READ, &why);
  if (failure != nullptr) *failure = why;
  if (file == INVALID_HANDLE_VALUE) return kNoFile;
  return FileHandle{reinterpret_cast<intptr_t>(file), 0};
}

namespace {

// The writers of a shared append file take turns, each from its open to its
// close: Wine carries out a write to an append-only handle as two steps,
// the file's size and then a write at that offset, and two writers that
// read the size together write over each other. A turn is an exclusive lock
// on one byte far past any end the file reaches, which keeps no one from
// reading or writing the file's own bytes.
const DWORD kTurnByteHigh = 0x40000000u;  // the byte at 2^62
// A turn's holder writes one line; one that keeps it longer has stalled,
// and the writer waiting goes on without its turn.
const uint32_t kTurnWaitMs = 5000;

OVERLAPPED TurnByte() {
  OVERLAPPED at = {};
  at.OffsetHigh = kTurnByteHigh;
  return at;
}

void TakeTurn(HANDLE file) {
  const uint32_t start = TickCount();
  for (;;) {
    OVERLAPPED at = TurnByte();
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return;
    // A file system without locks gives no turns to wait for.
    if (GetLastError() != ERROR_LOCK_VIOLATION || TickCount() - start >= kTurnWaitMs) return;
    Sleep(1);
  }
}

}  // namespace

FileHandle OpenSharedAppendFile(const char* name) {
  FileOpenFailure why;
  HANDLE file = OpenDiskFile(name, FILE_APPEND_DATA | FILE_READ_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, &why);
  if (file == INVALID_HANDLE_VALUE) return kNoFile;
  TakeTurn(file);
  return FileHandle{reinterpret_cast<intptr_t>(file), 0};
}

int LastFileByte(FileHandle file) {
  if (!IsOpen(file)) return -1;
  HANDLE handle = reinterpret_cast<HANDLE>(file.system);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size) || size.QuadPart <= 0) return -1;
  const ULONGLONG at = static_cast<ULONGLONG>(size.QuadPart - 1);
  OVERLAPPED where = {};
  where.Offset = static_cast<DWORD>(at);
  where.OffsetHigh = static_cast<DWORD>(at >> 32);
  unsigned char byte = 0;
  DWORD n = 0;
  if (!ReadFile(handle, &byte, 1, &n, &where) || n != 1) return -1;
  return byte;
}

int WriteFileBlock(FileHandle file, const char* data, int size) {
  if (!IsOpen(file) || size <= 0) return 0;
  DWORD written = 0;
  if (!WriteFile(reinterpret_cast<HANDLE>(file.system), data, static_cast<DWORD>(size), &written,
                 nullptr)) {
    return 0;
  }
  return static_cast<int>(written);
}

void CloseFileHandle(FileHandle file) {
  if (!IsOpen(file)) return;
  HANDLE handle = reinterpret_cast<HANDLE>(file.system);
  // A shared append file's turn ends now, not when the system gets to it
  // after the close; a handle without one has nothing to unlock.
  OVERLAPPED at = TurnByte();
  UnlockFileEx(handle, 0, 1, 0, &at);
  CloseHandle(handle);
}

bool CanUseSettingsFile(const char* name) {
  // Reading while letting others only read fails while another program
  // holds the file for writing, and never while others read it.
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool readOnly = IsReadOnly(file);
  CloseHandle(file);
  return !readOnly;
}

unsigned CurrentDirectory(char* buffer, unsigned size) {
  return GetCurrentDirectoryA(size, buffer);
}

long ReadFileStart(const char* name, char* buffer, size_t size) {
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  if (!IsDiskFile(file)) {
    CloseHandle(file);
    return -1;
  }
  size_t length = 0;
  DWORD n = 0;
  while (length < size &&
         ReadFile(file, buffer + length, static_cast<DWORD>(size - length), &n, nullptr) && n > 0) {
    length += n;
  }
  CloseHandle(file);
  return static_cast<long>(length);
}

int SystemProfileString(const char* name, const char* section, const char* key, char* out,
                        int size) {
  // The system's lookup names the file by its full path in the ANSI code
  // page, which must fit the platform's path limit and name the file: it
  // does not where a folder's name has characters outside the code page.
  char fullPath[MAX_PATH];
  const DWORD length = GetFullPathNameA(name, MAX_PATH, fullPath, nullptr);
  if (length == 0 || length >= MAX_PATH || GetFileAttributesA(fullPath) == INVALID_FILE_ATTRIBUTES)
    return -1;
  if (size <= 0) return 0;
  return static_cast<int>(
      GetPrivateProfileStringA(section, key, "", out, static_cast<DWORD>(size), name));
}

namespace {

// The performance counter's counts a second, fixed at the system's start.
LONGLONG CounterFrequency() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  return frequency;
}

}  // namespace

uint32_t TickCount() {
  // The performance counter in milliseconds, wrapping at 32 bits like the
  // system tick count but without its 10 to 16 ms steps.
  const LONGLONG frequency = CounterFrequency();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  const ULONGLONG count = static_cast<ULONGLONG>(counter.QuadPart);
  const ULONGLONG ms = count / frequency * 1000u + count % frequency * 1000u / frequency;
  return static_cast<uint32_t>(ms);
}

void ReadTickCounter(TickCounter* counter) {
  const LONGLONG frequency = CounterFrequency();
  counter->name = "QueryPerformanceCounter";
  counter->frequencyHz = frequency > 0 ? frequency : 0;
  counter->resolutionNs = frequency > 0 ? (1000000000ll + frequency - 1) / frequency : 0;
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

size_t SystemTextToUtf8(const char* text, char* out, size_t size) {
  // The system names files in the ANSI code page: through wide text.
  if (size == 0) return 0;
  out[0] = '\0';
  wchar_t wide[1024];
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, wide, 1024) == 0) return 0;
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, static_cast<int>(size), nullptr, nullptr);
  if (length == 0) out[0] = '\0';
  return length > 0 ? static_cast<size_t>(length - 1) : 0;
}

void ShowMessage(const char* caption, const MessagePart* parts, int count) {
  // Plug-in text is Windows-1251 and system text, the host's file name, is
  // in the ANSI code page: shown as wide text, all read right everywhere.
  wchar_t wideText[1024 + 2 + 512];
  size_t length = 0;
  wideText[0] = L'\0';
  for (int i = 0; i < count; ++i) {
    const UINT codePage = parts[i].encoding == kPluginText ? 1251 : CP_ACP;
    length += Decode(parts[i].text, codePage, wideText + length,
                     sizeof wideText / sizeof *wideText - length);
  }
  wchar_t wideCaption[128];
  Decode(caption, 1251, wideCaption, sizeof wideCaption / sizeof *wideCaption);
  MessageBoxW(nullptr, wideText, wideCaption, MB_OK);
}

void WriteStandardError(const char* text, int size) {
  std::fwrite(text, 1, static_cast<size_t>(size), stderr);
  std::fflush(stderr);
}

void WriteStandardErrorLine(const char* text) {
  // A person reads the line: a console gets its characters whatever its code
  // page, a file or pipe UTF-8, as the hosts' own lines on the same stream.
  wchar_t wide[1024];
  wide[0] = L'\n';
  size_t length = 1 + Decode(text, 1251, wide + 1, sizeof wide / sizeof *wide - 2);
  wide[length++] = L'\n';
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error != nullptr && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode)) {
    std::fflush(stderr);
    DWORD written = 0;
    WriteConsoleW(error, wide, static_cast<DWORD>(length), &written, nullptr);
    return;
  }
  char line[3 * 1024];
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), line,
                                        sizeof line, nullptr, nullptr);
  WriteStandardError(line, bytes);
}

unsigned long long PhysicalMemorySize() {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
}

namespace {

// The wide text as UTF-8 in out; empty when it does not fit or cannot be
// encoded.
void ToUtf8(const wchar_t* text, char* out, int size) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, size, nullptr, nullptr);
  if (length == 0) out[0] = '\0';
  out[size - 1] = '\0';
}

// The processor's own name for itself, from the instruction that asks it.
void ProcessorBrand(char* out, size_t size) {
  unsigned int words[12] = {};
  unsigned int highest = __get_cpuid_max(0x80000000u, nullptr);
  out[0] = '\0';
  if (highest < 0x80000004u) return;
  for (unsigned int i = 0; i < 3; ++i) {
    __get_cpuid(0x80000002u + i, &words[4 * i], &words[4 * i + 1], &words[4 * i + 2],
                &words[4 * i + 3]);
  }
  char brand[sizeof words + 1] = {};
  memcpy(brand, words, sizeof words);
  const char* start = brand;
  while (*start == ' ') ++start;
  FormatText(out, static_cast<int>(size), "%s", start);
}

// The file version in the host program's version resource, read from the
// program's image that is already in memory.
void HostFileVersion(char* out, int size) {
  out[0] = '\0';
  HMODULE program = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));
  if (found == nullptr) return;
  const DWORD length = SizeofResource(program, found);
  HGLOBAL loaded = LoadResource(program, found);
  const BYTE* data = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (data == nullptr) return;
  // The fixed part begins with its signature, on a 4-byte boundary.
  for (DWORD at = 0; at + sizeof(VS_FIXEDFILEINFO) <= length; at += 4) {
    VS_FIXEDFILEINFO info;
    memcpy(&info, data + at, sizeof info);
    if (info.dwSignature != 0xFEEF04BDu) continue;
    FormatText(out, size, "%u.%u.%u.%u", static_cast<unsigned>(HIWORD(info.dwFileVersionMS)),
               static_cast<unsigned>(LOWORD(info.dwFileVersionMS)),
               static_cast<unsigned>(HIWORD(info.dwFileVersionLS)),
               static_cast<unsigned>(LOWORD(info.dwFileVersionLS)));
    return;
  }
}

}  // namespace

// A text value of the registry in the 64-bit view, where a 32-bit process
// is otherwise shown another; empty when it is not there.
static void RegistryText(const wchar_t* key, const wchar_t* name, char* out, int size) {
  wchar_t value[128];
  DWORD bytes = sizeof value;
  out[0] = '\0';
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr,
                   value, &bytes) == ERROR_SUCCESS) {
    ToUtf8(value, out, size);
  }
}

void ReadMachineFacts(MachineFacts* facts) {
  *facts = MachineFacts();
  FormatText(facts->system, sizeof facts->system, "Windows");
  // The system's own version: the documented call reports the version the
  // program's manifest asks for. ntdll is in every process.
  typedef LONG(WINAPI * GetVersion)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  const GetVersion getVersion =
      ntdll != nullptr ? reinterpret_cast<GetVersion>(
                             reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                       : nullptr;
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (getVersion != nullptr && getVersion(&version) == 0) {
    char servicePack[128];
    ToUtf8(version.szCSDVersion, servicePack, sizeof servicePack);
    FormatText(facts->systemVersion, sizeof facts->systemVersion, "%lu.%lu.%lu%s%s",
               version.dwMajorVersion, version.dwMinorVersion, version.dwBuildNumber,
               servicePack[0] != '\0' ? " " : "", servicePack);
  }
  ProcessorBrand(facts->processor, sizeof facts->processor);
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  facts->logicalProcessors = static_cast<int>(system.dwNumberOfProcessors);
  facts->memory = PhysicalMemorySize();
  // Each output of an adapter is a device of its own: an adapter is listed once.
  for (DWORD i = 0; i < 16 && facts->adapterCount < MachineFacts::kMaxAdapters; ++i) {
    DISPLAY_DEVICEW device = {};
    device.cb = sizeof device;
    if (!EnumDisplayDevicesW(nullptr, i, &device, 0)) break;
    char name[sizeof facts->adapters[0]];
    ToUtf8(device.DeviceString, name, sizeof name);
    bool listed = name[0] == '\0';
    for (int a = 0; a < facts->adapterCount && !listed; ++a) {
      listed = strcmp(facts->adapters[a], name) == 0;
    }
    if (!listed) memcpy(facts->adapters[facts->adapterCount++], name, sizeof name);
  }
  // A path that fills the buffer may have been cut by the system; in UTF-8
  // it is cut again, at a whole character, when hostPath cannot hold it.
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  path[length < MAX_PATH ? length : MAX_PATH - 1] = L'\0';
  char utf8[3 * MAX_PATH + 1];
  ToUtf8(path, utf8, sizeof utf8);
  const size_t whole = std::strlen(utf8);
  const size_t kept = Utf8CutLength(utf8, whole, sizeof facts->hostPath - 1);
  memcpy(facts->hostPath, utf8, kept);
  facts->hostPath[kept] = '\0';
  facts->hostPathCut = length >= MAX_PATH || kept < whole;
  HostFileVersion(facts->hostVersion, sizeof facts->hostVersion);
  wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD computerLength = MAX_COMPUTERNAME_LENGTH + 1;
  if (GetComputerNameW(computer, &computerLength))
    ToUtf8(computer, facts->machineName, sizeof facts->machineName);
  RegistryText(L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid", facts->machineId,
               sizeof facts->machineId);
  // The display adapters' class; 0000 is the first adapter's driver.
  const wchar_t* const display =
      L"SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e968-e325-11ce-bfc1-08002be10318}\\0000";
  RegistryText(display, L"DriverVersion", facts->driverVersion, sizeof facts->driverVersion);
  RegistryText(display, L"DriverDate", facts->driverDate, sizeof facts->driverDate);
}

void ReadOpenGlFacts(OpenGlFacts* facts) {
  *facts = OpenGlFacts();
  // A handle only to the library when the process has already loaded it.
  HMODULE opengl = GetModuleHandleA("opengl32.dll");
  if (opengl == nullptr) return;
  typedef HGLRC(WINAPI * CurrentContext)();
  typedef const unsigned char*(WINAPI * GetString)(unsigned);
  const CurrentContext current = reinterpret_cast<CurrentContext>(
      reinterpret_cast<void*>(GetProcAddress(opengl, "wglGetCurrentContext")));
  const GetString getString =
      reinterpret_cast<GetString>(reinterpret_cast<void*>(GetProcAddress(opengl, "glGetString")));
  if (current == nullptr || getString == nullptr || current() == nullptr) return;
  facts->current = true;
  struct Name {
    unsigned name;
    char* out;
  };
  // GL_VENDOR, GL_RENDERER, GL_VERSION.
  const Name names[] = {
      {0x1F00, facts->vendor}, {0x1F01, facts->renderer}, {0x1F02, facts->version}};
  for (const Name& n : names) {
    const char* value = reinterpret_cast<const char*>(getString(n.name));
    if (value != nullptr) FormatText(n.out, sizeof facts->vendor, "%.127s", value);
  }
}

bool ReadFileFacts(const char* name, FileFacts* facts) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(name, GetFileExInfoStandard, &data)) return false;
  facts->size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  SYSTEMTIME utc = {};
  FileTimeToSystemTime(&data.ftLastWriteTime, &utc);
  facts->modifiedUtc = {utc.wYear - 1900, utc.wMonth - 1, utc.wDay,         utc.wHour,
                        utc.wMinute,      utc.wSecond,    utc.wMilliseconds};
  return true;
}
}  // namespace kalvor
