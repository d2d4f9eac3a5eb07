/*
 * The host's system services on Linux: loading the plug-in through the dl functions, finding the
 * program's folder through /proc, and writing text with SIGXFSZ held. PrintText converts to UTF-8
 * first, so only the write itself runs with the signal blocked.
 */
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "hostkit/host_os.h"
#include "text/cp1251.h"

namespace kalvor {

const char kPluginFileName[] = "kalvor.so";

void* OpenLibrary(const char* path, std::string* error) {
  // RTLD_NOW resolves the plug-in's functions at once, so a missing host function is an error here
  // and not a crash in the middle of a run.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) *error = dlerror();
  return library;
}

void* FindSymbol(void* library, const char* name) { return dlsym(library, name); }

void CloseLibrary(void* library) { dlclose(library); }

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::vector<GivenArgument> GivenArguments(int argc, char** argv) {
  std::vector<GivenArgument> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back({argv[i], true});
  return arguments;
}

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminator and cuts silently, so a completely filled buffer may hold only
  // part of the path and counts as unknown.
  if (length <= 0 || length == static_cast<ssize_t>(sizeof path)) return std::string();
  const std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

void WithFileSizeSignalHeld(const std::function<void()>& write) {
  sigset_t held, previous, pendingBefore;
  sigemptyset(&held);
  sigaddset(&held, SIGXFSZ);
  // Noted before the write, so that a signal already pending is left for its owner and only one
  // from the write is discarded.
  sigpending(&pendingBefore);
  pthread_sigmask(SIG_BLOCK, &held, &previous);
  write();
  if (!sigismember(&pendingBefore, SIGXFSZ)) {
    const timespec now = {0, 0};
    // The zero timeout makes this a poll that ends at once when nothing is pending. It has to come
    // before the mask is restored, or the pending signal would be delivered then and end the host.
    while (sigtimedwait(&held, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

std::string ToUtf8(const std::string& text, TextEncoding encoding) {
  // The host's own text is UTF-8 already.
  return encoding == TextEncoding::kCp1251 ? Cp1251ToUtf8(text.data(), text.size()) : text;
}

void PrintText(ConsoleStream stream, const std::string& text, TextEncoding encoding) {
  const std::string utf8 = ToUtf8(text, encoding);
  WithFileSizeSignalHeld([&] { WriteText(stream, utf8); });
}

}  // namespace kalvor
