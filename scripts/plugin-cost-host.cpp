// The plug-in's own cost, in process: a host whose API calls all return at
// once, and the floor of the same work. Built and run by
// scripts/bench-plugin-cost.sh on Linux; not part of the plug-in.
//
//   plugin-cost-host plugin PLUGIN PART   loads PLUGIN, runs its start-up
//       entry in the current folder with PART as the chosen file, and
//       prints the nanoseconds the entry took.
//   plugin-cost-host floor LOG CALLS      prints the nanoseconds of the
//       floor: for each of CALLS timed calls a host call between two clock
//       readings and the difference kept in memory, a double a call as the
//       summary takes them; then the bytes of LOG appended to floor.log in
//       the current folder in blocks of 100 bytes, as the plug-in appends
//       its log.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char kProgram[] = "plugin-cost-host";
const char* g_partName = "";

int64_t NowNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int RunPlugin(const char* plugin, const char* part) {
  g_partName = part;
  void* library = dlopen(plugin, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "%s: cannot load %s: %s\n", kProgram, plugin, dlerror());
    return 1;
  }
  typedef void (*Start)(char*, int*, int);
  const Start start = reinterpret_cast<Start>(dlsym(library, "ufsta"));
  if (start == nullptr) {
    std::fprintf(stderr, "%s: %s has no ufsta\n", kProgram, plugin);
    return 1;
  }
  char parameter[1] = {};
  int code = 0;
  const int64_t t0 = NowNs();
  start(parameter, &code, 0);
  const int64_t t1 = NowNs();
  std::fprintf(stderr, "%lld\n", static_cast<long long>(t1 - t0));
  return 0;
}

int RunFloor(const char* logName, long long calls) {
  std::ifstream in(logName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    std::fprintf(stderr, "%s: cannot read %s\n", kProgram, logName);
    return 1;
  }
  // Opened for appending as the log is, and emptied first.
  unlink("floor.log");
  const int fd = open("floor.log", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::fprintf(stderr, "%s: cannot create floor.log\n", kProgram);
    return 1;
  }
  // The host call as the plug-in makes it: through the dynamic symbol, to
  // a function the compiler cannot see into here.
  typedef int (*HostCall)(void);
  const HostCall call =
      reinterpret_cast<HostCall>(dlsym(RTLD_DEFAULT, "UF_DISP_regenerate_display"));
  if (call == nullptr) {
    std::fprintf(stderr, "%s: no host call to time\n", kProgram);
    return 1;
  }
  const int64_t t0 = NowNs();
  double* const times = new double[static_cast<size_t>(calls)];
  for (long long i = 0; i < calls; ++i) {
    timespec a, b;
    clock_gettime(CLOCK_MONOTONIC, &a);
    call();
    clock_gettime(CLOCK_MONOTONIC, &b);
    times[i] = static_cast<double>(b.tv_nsec - a.tv_nsec);
  }
  for (size_t at = 0; at < bytes.size(); at += 100) {
    const size_t size = bytes.size() - at < 100 ? bytes.size() - at : 100;
    if (write(fd, bytes.data() + at, size) != static_cast<ssize_t>(size)) {
      std::fprintf(stderr, "%s: cannot write floor.log\n", kProgram);
      return 1;
    }
  }
  // The times count as used, as the summary uses them.
  asm volatile("" : : "r"(times) : "memory");
  delete[] times;
  const int64_t t1 = NowNs();
  close(fd);
  std::fprintf(stderr, "%lld\n", static_cast<long long>(t1 - t0));
  return 0;
}

}  // namespace

// The host API: every call succeeds at once; the file box chooses the part.
extern "C" {
__attribute__((visibility("default"))) int UF_initialize(void) { return 0; }
__attribute__((visibility("default"))) int UF_terminate(void) { return 0; }
__attribute__((visibility("default"))) int UF_get_fail_message(int, char message[133]) {
  message[0] = '\0';
  return 0;
}
__attribute__((visibility("default"))) int UF_PART_open(const char*, uint32_t* part, void*) {
  *part = 1;
  return 0;
}
__attribute__((visibility("default"))) int UF_VIEW_ask_visualization(uint32_t, int* mode) {
  *mode = 1;
  return 0;
}
__attribute__((visibility("default"))) int UF_VIEW_set_visualization(uint32_t, int*) { return 0; }
__attribute__((visibility("default"))) int UF_UI_set_status(const char*) { return 0; }
__attribute__((visibility("default"))) int UF_UI_create_filebox(const char*, const char*, char*,
                                                                const char*, char* fileName,
                                                                int* response) {
  std::snprintf(fileName, 255, "%s", g_partName);
  *response = 0;
  return 0;
}
__attribute__((visibility("default"))) int UF_VIEW_zoom_view(uint32_t, double) { return 0; }
__attribute__((visibility("default"))) int UF_VIEW_rotate_view(uint32_t, double*, double, int) {
  return 0;
}
__attribute__((visibility("default"))) int UF_DISP_regenerate_display(void) { return 0; }
}

// Figures go to standard error: the plug-in's message takes standard output.
int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "plugin") == 0) return RunPlugin(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "floor") == 0) {
    char* end = nullptr;
    const long long calls = std::strtoll(argv[3], &end, 10);
    if (end != argv[3] && *end == '\0' && calls >= 0) return RunFloor(argv[2], calls);
  }
  std::fprintf(stderr, "usage: %s plugin PLUGIN PART | floor LOG CALLS\n", kProgram);
  return 2;
}
