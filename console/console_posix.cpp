/*
 * Implements the console and file calls on POSIX descriptors, passing text through as bytes.
 * Failures come back as return values, and the functions that open files also put strerror's words
 * in *reason.
 */
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/console_text.h"

namespace kalvor {

namespace {

int Descriptor(ConsoleStream stream) {
  return stream == ConsoleStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // An argc of 0 leaves no program name to skip, and the range is then empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool WriteText(ConsoleStream stream, const std::string& utf8) {
  for (size_t done = 0; done < utf8.size();) {
    const ssize_t written = write(Descriptor(stream), utf8.data() + done, utf8.size() - done);
    // A signal that came before any byte was written is no failure, so the same rest is tried
    // again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

bool IsConsole(ConsoleStream stream) { return isatty(Descriptor(stream)) == 1; }

std::FILE* OpenFile(const std::string& path, const char* mode, std::string* reason) {
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) *reason = strerror(errno);
  return file;
}

FileKind KindOf(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0) return FileKind::kOther;
  if (S_ISREG(status.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(status.st_mode)) return FileKind::kFolder;
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return FileKind::kDevice;
  return FileKind::kOther;
}

std::FILE* OpenToRead(const std::string& path, FileKind* kind, std::string* reason) {
  // With O_NONBLOCK a FIFO without a writer opens at once, and O_NOCTTY keeps a terminal from
  // becoming the controlling one.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    *reason = strerror(errno);
    return nullptr;
  }
  // Reads wait again once it is known what they read from.
  const int flags = fcntl(descriptor, F_GETFL);
  std::FILE* file = flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0
                        ? fdopen(descriptor, "rb")
                        : nullptr;
  if (file == nullptr) {
    *reason = strerror(errno);
    // No stream owns the descriptor yet, so it is closed here, after the reason is taken because
    // close may change errno.
    close(descriptor);
    return nullptr;
  }
  *kind = KindOf(file);
  return file;
}

bool IsStandardOutput(const std::string& path) {
  struct stat output, file;
  // Inode numbers repeat across file systems, so the device must match as well.
  return fstat(STDOUT_FILENO, &output) == 0 && stat(path.c_str(), &file) == 0 &&
         output.st_dev == file.st_dev && output.st_ino == file.st_ino;
}

bool AloneOnConsole() { return false; }

}  // namespace kalvor
