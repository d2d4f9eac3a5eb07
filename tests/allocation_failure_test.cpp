// Whole runs of the plug-in's code in which one allocation fails, for every
// allocation a run makes: none may let an exception out. This program
// replaces the global allocation functions to fail the chosen one, and
// brings a host of its own that allocates nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "bench/run_benchmark.h"
#include "files/settings.h"
#include "host/uf.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

// Counting allocations: the one numbered g_failAt fails (0: none fails).
long g_count = 0;
long g_failAt = 0;
bool g_failed = false;
// Bytes held, and the most held since the count was started.
size_t g_held = 0;
size_t g_peak = 0;

// Each block carries its size in front, for the bytes held.
const size_t kHeader = 16;

void* Allocate(size_t size) {
  ++g_count;
  if (g_count == g_failAt) {
    g_failed = true;
    return nullptr;
  }
  char* block = static_cast<char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<size_t*>(block) = size;
  g_held += size;
  if (g_held > g_peak) g_peak = g_held;
  return block + kHeader;
}

void Release(void* pointer) {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - kHeader;
  g_held -= *reinterpret_cast<size_t*>(block);
  std::free(block);
}

void* AllocateOrThrow(size_t size) {
  void* pointer = Allocate(size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

// Starts counting; the failAt-th allocation from now fails.
void StartCounting(long failAt) {
  g_count = 0;
  g_failAt = failAt;
  g_failed = false;
  g_peak = g_held;
}
// Stops failing; returns the number of allocations since the start.
long StopCounting() {
  g_failAt = 0;
  return g_count;
}

}  // namespace

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, size_t) noexcept { Release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }

// The host: every call succeeds at once, and the file box names a part.
extern "C" {
int UF_initialize(void) { return 0; }
int UF_terminate(void) { return 0; }
int UF_get_fail_message(int, char message[133]) {
  message[0] = '\0';
  return 0;
}
int UF_PART_open(const char*, tag_t*, UF_PART_load_status_t*) { return 0; }
int UF_VIEW_ask_visualization(tag_t, UF_VIEW_visualization_t*) { return 0; }
int UF_VIEW_set_visualization(tag_t, UF_VIEW_visualization_t*) { return 0; }
int UF_UI_set_status(const char*) { return 0; }
int UF_UI_create_filebox(const char*, const char*, char*, const char*, char* file_name, int*) {
  const char kPart[] = "part.stp";
  for (size_t i = 0; i < sizeof kPart; ++i) file_name[i] = kPart[i];
  return 0;
}
int UF_VIEW_zoom_view(tag_t, double) { return 0; }
int UF_VIEW_rotate_view(tag_t, double*, double, int) { return 0; }
int UF_DISP_regenerate_display(void) { return 0; }
}

namespace kalvor {
namespace {

class AllocationFailureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#if !defined(_WIN32)
    // The completion message waits for a line on standard input.
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    close(devNull);
#endif
  }
};

TEST_F(AllocationFailureTest, NoFailedAllocationLetsAnExceptionOutOfARun) {
  struct Case {
    const char* name;
    std::string settings;
  };
  const Case cases[] = {
      {"settings file", "[Options]\r\nRotateEdge=3\r\nRender=2\r\n"},
      {"UTF-16 settings file", std::string("\xff\xfe[\0O\0]\0\n\0", 10)},
      {"no settings file", ""},
  };
  for (const Case& c : cases) {
    CTempDir dir;
    if (!c.settings.empty()) WriteFileBytes(dir.File("Kalvor.ini"), c.settings);
    StartCounting(0);
    RunBenchmark();
    const long allocations = StopCounting();
    EXPECT_FALSE(ReadFileBytes(dir.File("Kalvor.log")).empty()) << c.name;
    EXPECT_GE(allocations, 2) << c.name;
    for (long n = 1; n <= allocations; ++n) {
      std::filesystem::remove(dir.File("Kalvor.log"));
      StartCounting(n);
      bool escaped = false;
      try {
        RunBenchmark();
      } catch (...) {
        escaped = true;
      }
      StopCounting();
      EXPECT_TRUE(g_failed) << c.name << ": allocation " << n << " was not made";
      EXPECT_FALSE(escaped) << c.name << ": allocation " << n;
    }
  }
}

#if !defined(_WIN32)
TEST_F(AllocationFailureTest, LookupInALargeFileHoldsAFewMegabytes) {
  CTempDir dir;
  const std::string path = dir.File("large.ini");
  WriteFileBytes(path, "[Options]\nRender=3\n" + std::string(8u << 20, ';'));
  char out[25];
  StartCounting(0);
  ReadSettingsString(path.c_str(), "Options", "RotateEdge", out, sizeof out);
  StopCounting();
  EXPECT_LE(g_peak - g_held, 4u << 20);
}
#endif

}  // namespace
}  // namespace kalvor
