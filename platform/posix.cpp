// The platform layer on POSIX systems.
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/ticks.h"
#include "files/profile_file.h"
#include "platform/platform.h"
#include "text/cp1251.h"
#include "text/terminal_text.h"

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

FileHandle OpenLogFile(const char* name) {
  // A read-only log is refused; a missing one is created, and taken
  // whatever permissions the process's file mode mask leaves it.
  int fd = OpenRegularFile(name, O_WRONLY, true);
  if (fd < 0 && errno == ENOENT) fd = OpenRegularFile(name, O_WRONLY | O_CREAT, false);
  if (fd < 0) return kNoFile;
  lseek(fd, 0, SEEK_END);
  return FileHandle{fd, RegularFileGuard()};
}

void WriteFileBlock(FileHandle file, const char* data, int size) {
  if (!IsOpen(file)) return;
  WithSignalsHeld(file.writeGuard, [&] {
    ssize_t ignored = write(static_cast<int>(file.system), data, static_cast<size_t>(size));
    (void)ignored;
  });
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

int ReadProfileString(const char* path, const char* section, const char* key, char* out, int size) {
  if (size <= 0) return 0;
  out[0] = '\0';
  int fd = OpenRegularFile(path, O_RDONLY, false);
  if (fd < 0) return 0;
  const int copied = ReadProfileFile(ReadDescriptor, &fd, section, key, out, size);
  close(fd);
  return copied;
}

uint32_t TickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return MonotonicToTicks(now.tv_sec, now.tv_nsec);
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

void ShowMessage(const char* text, const char* caption) {
  // On a terminal the box is lines on standard output: the caption, the
  // text with its control characters escaped and, when a user can answer on
  // standard input, how to close it. It is closed by a line on standard
  // input, or by its end. A closed output only loses the box.
  static const char kCloseHint[] = "\n(Enter closes this message)\n";
  char box[2048];
  size_t length = Cp1251ToUtf8(caption, box, sizeof box - 2);
  box[length++] = '\n';
  length += EscapeControls(text, box + length, sizeof box - length - sizeof kCloseHint);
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

unsigned long long PhysicalMemorySize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
}

}  // namespace kalvor
