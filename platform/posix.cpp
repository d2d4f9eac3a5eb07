// The platform layer on POSIX systems.
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/monotonic_ticks.h"
#include "platform/platform.h"
#include "platform/profile_lookup.h"

const char kPathSeparator = '/';

FileHandle OpenLogFile(const char* name) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return kNoFile;
  lseek(fd, 0, SEEK_END);
  return fd;
}

void WriteFileBlock(FileHandle file, const char* data, int size) {
  if (file == kNoFile) return;
  ssize_t ignored = write(static_cast<int>(file), data, static_cast<size_t>(size));
  (void)ignored;
}

void CloseFileHandle(FileHandle file) {
  if (file != kNoFile) close(static_cast<int>(file));
}

bool CanUseSettingsFile(const char* name) {
  // A file without any write permission bit is read-only even for root,
  // who could open it for writing all the same.
  struct stat status;
  if (stat(name, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  const int fd = open(name, O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

unsigned CurrentDirectory(char* buffer, unsigned size) {
  std::vector<char> path(256);
  while (getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return 0;
    path.resize(path.size() * 2);
  }
  const size_t length = std::strlen(path.data());
  if (length + 1 > size) return static_cast<unsigned>(length + 1);
  std::memcpy(buffer, path.data(), length + 1);
  return static_cast<unsigned>(length);
}

int ReadProfileString(const char* path, const char* section, const char* key, char* out, int size) {
  std::string content;
  if (FILE* file = std::fopen(path, "rb")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, n);
    std::fclose(file);
  }
  return LookupProfileString(content.data(), content.size(), section, key, out, size);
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
  // On a terminal the box is two lines on standard output; it is closed by a
  // line on standard input, or by its end.
  std::string box = Cp1251ToUtf8(caption) + "\n" + text + "\n(Enter closes this message)\n";
  std::fwrite(box.data(), 1, box.size(), stdout);
  std::fflush(stdout);
  char c;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
  }
}

void WriteStandardError(const char* text, int size) {
  ssize_t ignored = write(STDERR_FILENO, text, static_cast<size_t>(size));
  (void)ignored;
}
