// The platform layer on POSIX systems.
#include <dlfcn.h>
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "text/cp1251.h"
#include "text/terminal_text.h"
#include "text/utf8.h"

namespace kalvor {

const char kPathSeparator = '/';

namespace {

// A file without any write permission bit is read-only even for root, who
// could open it for writing all the same.
bool IsReadOnly(const struct stat& status) {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Opens the named file when it is a regular one, without waiting: a FIFO or
// a device is refused and closed at once, before anything can block on it.
// Refuses a read-only file too when refuseReadOnly is set. Returns the
// descriptor in blocking mode, or -1.
int OpenRegularFile(const char* name, int flags, bool refuseReadOnly) {
  const int fd = open(name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      (refuseReadOnly && IsReadOnly(status))) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The signals a write can raise, as bits of a file handle's write guard:
// SIGPIPE on a closed pipe or socket, SIGXFSZ past the file-size limit.
const unsigned kHoldSigpipe = 1;
const unsigned kHoldSigxfsz = 2;
const unsigned kHoldBoth = kHoldSigpipe | kHoldSigxfsz;

// What a write to a regular file can raise: SIGXFSZ, and only when the
// process's file-size limit is finite.
unsigned RegularFileGuard() {
  rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY) return 0;
  return kHoldSigxfsz;
}

// Runs write with the signals of guard held for this thread only, so that
// a failed write just fails. A signal the write raised is taken before the
// thread's mask comes back; one that was pending before is left alone. With
// nothing to hold, write runs alone.
template <typename Write>
void WithSignalsHeld(unsigned guard, Write write) {
  if (guard == 0) {
    write();
    return;
  }
  struct Held {
    unsigned bit;
    int signal;
  };
  const Held signals[] = {{kHoldSigpipe, SIGPIPE}, {kHoldSigxfsz, SIGXFSZ}};
  sigset_t held, previous, pendingBefore;
  sigemptyset(&held);
  for (const Held& h : signals) {
    if (guard & h.bit) sigaddset(&held, h.signal);
  }
  sigpending(&pendingBefore);
  pthread_sigmask(SIG_BLOCK, &held, &previous);
  write();
  for (const Held& h : signals) {
    if (!(guard & h.bit) || sigismember(&pendingBefore, h.signal)) continue;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, h.signal);
    const timespec now = {0, 0};
    while (sigtimedwait(&one, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Writes all bytes, or as many as the descriptor takes before an error.
void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= static_cast<size_t>(written);
  }
}

size_t ReadDescriptor(void* fd, char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = read(*static_cast<int*>(fd), buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return 0;
  }
}

}  // namespace

namespace {

// Opens a regular, writable file for appending with the flags given besides,
// creating it when missing; a created one takes whatever permissions the
// process's file mode mask leaves it. Returns -1 on failure.
int OpenAppendFile(const char* name, int flags) {
  int fd = OpenRegularFile(name, flags | O_APPEND, true);
  if (fd < 0 && errno == ENOENT) fd = OpenRegularFile(name, flags | O_APPEND | O_CREAT, false);
  return fd;
}

}  // namespace

FileHandle OpenLogFile(const char* name, FileOpenFailure* failure) {
  // The log is held by a lock on the open file, which others' reading
  // ignores: another run that finds it taken gives up at once.
  int fd = OpenAppendFile(name, O_WRONLY);
  FileOpenFailure why = fd < 0 ? kFileNotWritable : kFileOpened;
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    why = errno == EWOULDBLOCK ? kFileHeldElsewhere : kFileNotWritable;
    close(fd);
    fd = -1;
  }
  if (failure != nullptr) *failure = why;
  if (fd < 0) return kNoFile;
  return FileHandle{fd, RegularFileGuard()};
}

FileHandle OpenSharedAppendFile(const char* name) {
  const int fd = OpenAppendFile(name, O_RDWR);
  if (fd < 0) return kNoFile;
  return FileHandle{fd, RegularFileGuard()};
}

int LastFileByte(FileHandle file) {
  if (!IsOpen(file)) return -1;
  const int fd = static_cast<int>(file.system);
  struct stat status;
  if (fstat(fd, &status) != 0 || status.st_size <= 0) return -1;
  unsigned char byte = 0;
  ssize_t n;
  do {
    n = pread(fd, &byte, 1, status.st_size - 1);
  } while (n < 0 && errno == EINTR);
  return n == 1 ? byte : -1;
}

int WriteFileBlock(FileHandle file, const char* data, int size) {
  if (!IsOpen(file) || size <= 0) return 0;
  ssize_t written = -1;
  WithSignalsHeld(file.writeGuard, [&] {
    do {
      written = write(static_cast<int>(file.system), data, static_cast<size_t>(size));
    } while (written < 0 && errno == EINTR);
  });
  return written < 0 ? 0 : static_cast<int>(written);
}

void CloseFileHandle(FileHandle file) {
  if (IsOpen(file)) close(static_cast<int>(file.system));
}

bool CanUseSettingsFile(const char* name) {
  const int fd = OpenRegularFile(name, O_RDWR, true);
  if (fd < 0) return false;
  close(fd);
  return true;
}

unsigned CurrentDirectory(char* buffer, unsigned size) {
  // The C library allocates a buffer as long as the path needs.
  char* path = getcwd(nullptr, 0);
  if (path == nullptr) return 0;
  const size_t length = std::strlen(path);
  const unsigned result =
      length + 1 > size ? static_cast<unsigned>(length + 1) : static_cast<unsigned>(length);
  if (length + 1 <= size) std::memcpy(buffer, path, length + 1);
  std::free(path);
  return result;
}

long ReadFileStart(const char* name, char* buffer, size_t size) {
  int fd = OpenRegularFile(name, O_RDONLY, false);
  if (fd < 0) return -1;
  size_t length = 0;
  while (length < size) {
    const size_t n = ReadDescriptor(&fd, buffer + length, size - length);
    if (n == 0) break;
    length += n;
  }
  close(fd);
  return static_cast<long>(length);
}

// The system has no profile lookup: the plug-in's own serves.
int SystemProfileString(const char*, const char*, const char*, char*, int) { return -1; }

uint32_t TickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return MonotonicToTicks(now.tv_sec, now.tv_nsec);
}

void ReadTickCounter(TickCounter* counter) {
  timespec resolution;
  const bool known = clock_getres(CLOCK_MONOTONIC, &resolution) == 0;
  counter->name = "CLOCK_MONOTONIC";
  counter->resolutionNs = known ? static_cast<long long>(resolution.tv_sec) * 1000000000ll +
                                      static_cast<long long>(resolution.tv_nsec)
                                : 0;
  counter->frequencyHz = 0;
}

void CurrentLocalTime(LocalTime* time) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  const time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  time->year = local.tm_year;
  time->month = local.tm_mon;
  time->day = local.tm_mday;
  time->hour = local.tm_hour;
  time->minute = local.tm_min;
  time->second = local.tm_sec;
  time->millisecond = static_cast<int>(now.tv_nsec / 1000000);
}

int FormatText(char* out, int size, const char* format, ...) {
  // The C locale for this thread alone, for the length of the call.
  locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  locale_t previous = c_locale ? uselocale(c_locale) : static_cast<locale_t>(0);
  va_list args;
  va_start(args, format);
  const int wanted = std::vsnprintf(out, size > 0 ? static_cast<size_t>(size) : 0, format, args);
  va_end(args);
  if (c_locale) {
    uselocale(previous);
    freelocale(c_locale);
  }
  if (wanted < 0 || size <= 0) return 0;
  return wanted < size ? wanted : size - 1;
}

size_t SystemTextToUtf8(const char* text, char* out, size_t size) {
  // The system names files in UTF-8.
  const size_t length = std::strlen(text);
  if (size == 0 || length >= size) {
    if (size > 0) out[0] = '\0';
    return 0;
  }
  std::memcpy(out, text, length + 1);
  return length;
}

void ShowMessage(const char* caption, const MessagePart* parts, int count) {
  // On a terminal the box is lines on standard output: the caption, the
  // text in UTF-8 and, when a user can answer on standard input, how to
  // close it. It is closed by a line on standard input, or by its end. A
  // closed output only loses the box.
  static const char kCloseHint[] = "\n(Enter closes this message)\n";
  char box[2048];
  size_t length = Cp1251ToUtf8(caption, box, sizeof box - 2);
  box[length++] = '\n';
  for (int i = 0; i < count; ++i) {
    const size_t room = sizeof box - length - sizeof kCloseHint;
    length += parts[i].encoding == kPluginText ? Cp1251ToUtf8(parts[i].text, box + length, room)
                                               : EscapeControls(parts[i].text, box + length, room);
  }
  const bool answerable = isatty(STDIN_FILENO) == 1;
  const char* end = answerable ? kCloseHint : kCloseHint + sizeof kCloseHint - 2;
  std::memcpy(box + length, end, std::strlen(end));
  length += std::strlen(end);
  WithSignalsHeld(kHoldBoth, [&] {
    std::fflush(stdout);
    WriteAll(STDOUT_FILENO, box, length);
  });
  char c;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
  }
}

void WriteStandardError(const char* text, int size) {
  WithSignalsHeld(kHoldBoth, [&] { WriteAll(STDERR_FILENO, text, static_cast<size_t>(size)); });
}

void WriteStandardErrorLine(const char* text) {
  char line[1024];
  line[0] = '\n';
  size_t length = 1 + Cp1251ToUtf8(text, line + 1, sizeof line - 2);
  line[length++] = '\n';
  WriteStandardError(line, static_cast<int>(length));
}

unsigned long long PhysicalMemorySize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
}

namespace {

// The first bytes of a regular file, at most size - 1 of them, as a
// NUL-terminated text; empty when it cannot be read. System files under
// /proc and /sys are regular files whose reading never waits.
void ReadSmallFile(const char* path, char* text, size_t size) {
  const long length = ReadFileStart(path, text, size - 1);
  text[length > 0 ? length : 0] = '\0';
}

// Copies at most size - 1 bytes of text[0, length) and a NUL into out.
void CopyText(const char* text, size_t length, char* out, size_t size) {
  if (length >= size) length = size - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

// The kernel's description of display adapter n: its PCI vendor and device
// numbers and the name of its driver; false when there is no such card.
bool DisplayAdapter(int n, char* out, size_t size) {
  char path[64], vendor[16], device[16], driver[256] = {};
  FormatText(path, sizeof path, "/sys/class/drm/card%d/device/vendor", n);
  ReadSmallFile(path, vendor, sizeof vendor);
  if (vendor[0] == '\0') return false;
  FormatText(path, sizeof path, "/sys/class/drm/card%d/device/device", n);
  ReadSmallFile(path, device, sizeof device);
  FormatText(path, sizeof path, "/sys/class/drm/card%d/device/driver", n);
  const ssize_t length = readlink(path, driver, sizeof driver - 1);
  driver[length > 0 ? length : 0] = '\0';
  const char* driverName = std::strrchr(driver, '/');
  for (char* text : {vendor, device}) text[std::strcspn(text, "\n")] = '\0';
  FormatText(out, static_cast<int>(size), "PCI %s:%s %s", vendor, device,
             driverName != nullptr ? driverName + 1 : driver);
  return true;
}

}  // namespace

void ReadMachineFacts(MachineFacts* facts) {
  *facts = MachineFacts();
  ReadSmallFile("/etc/os-release", facts->releaseText, sizeof facts->releaseText);
  ReadSmallFile("/proc/cpuinfo", facts->processorText, sizeof facts->processorText);
  utsname names;
  if (uname(&names) == 0) {
    CopyText(names.sysname, std::strlen(names.sysname), facts->system, sizeof facts->system);
    FormatText(facts->systemVersion, sizeof facts->systemVersion, "%s %s %s", names.sysname,
               names.release, names.machine);
  }
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  facts->logicalProcessors = processors > 0 ? static_cast<int>(processors) : 0;
  facts->memory = PhysicalMemorySize();
  // Card numbers are dense from 0; a few beyond the first gap are looked at.
  for (int n = 0; n < 8 && facts->adapterCount < MachineFacts::kMaxAdapters; ++n) {
    if (DisplayAdapter(n, facts->adapters[facts->adapterCount], sizeof facts->adapters[0])) {
      ++facts->adapterCount;
    }
  }
  // One byte more than the path is given tells whether it was cut.
  char path[sizeof facts->hostPath + 1];
  const ssize_t read = readlink("/proc/self/exe", path, sizeof path);
  const size_t length = read > 0 ? static_cast<size_t>(read) : 0;
  const size_t kept = Utf8CutLength(path, length, sizeof facts->hostPath - 1);
  CopyText(path, kept, facts->hostPath, sizeof facts->hostPath);
  facts->hostPathCut = kept < length;
  if (gethostname(facts->machineName, sizeof facts->machineName - 1) != 0)
    facts->machineName[0] = '\0';
  // The id is 32 lower-case hexadecimal digits and a line feed.
  ReadSmallFile("/etc/machine-id", facts->machineId, sizeof facts->machineId);
  size_t digits = 0;
  while ((facts->machineId[digits] >= '0' && facts->machineId[digits] <= '9') ||
         (facts->machineId[digits] >= 'a' && facts->machineId[digits] <= 'f')) {
    ++digits;
  }
  facts->machineId[digits] = '\0';
}

void ReadOpenGlFacts(OpenGlFacts* facts) {
  *facts = OpenGlFacts();
  typedef void* (*CurrentContext)();
  typedef const unsigned char* (*GetString)(unsigned);
  // RTLD_NOLOAD: a handle only to a library the process has already loaded.
  // The context query and the strings may live in one library or in two.
  void* glx = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (glx == nullptr) glx = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (glx == nullptr) return;
  void* gl = dlopen("libOpenGL.so.0", RTLD_LAZY | RTLD_NOLOAD);
  const CurrentContext current =
      reinterpret_cast<CurrentContext>(dlsym(glx, "glXGetCurrentContext"));
  GetString getString = reinterpret_cast<GetString>(dlsym(glx, "glGetString"));
  if (getString == nullptr && gl != nullptr) {
    getString = reinterpret_cast<GetString>(dlsym(gl, "glGetString"));
  }
  if (current != nullptr && getString != nullptr && current() != nullptr) {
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
      if (value != nullptr)
        CopyText(value, strnlen(value, sizeof facts->vendor), n.out, sizeof facts->vendor);
    }
  }
  if (gl != nullptr) dlclose(gl);
  dlclose(glx);
}

bool ReadFileFacts(const char* name, FileFacts* facts) {
  struct stat status;
  if (stat(name, &status) != 0) return false;
  facts->size = static_cast<unsigned long long>(status.st_size);
  tm utc;
  const time_t seconds = status.st_mtime;
  if (gmtime_r(&seconds, &utc) == nullptr) utc = tm();
  facts->modifiedUtc = {utc.tm_year,
                        utc.tm_mon,
                        utc.tm_mday,
                        utc.tm_hour,
                        utc.tm_min,
                        utc.tm_sec,
                        static_cast<int>(status.st_mtim.tv_nsec / 1000000)};
  return true;
}
}  // namespace kalvor
