// The settings file is read wherever the current folder is and however
// large the file: in a folder whose name the platform's narrow text cannot
// hold, and past the read limit only up to it.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/counts.h"
#include "files/ini_file.h"
#include "files/profile_file.h"
#include "support/temp_dir.h"

namespace kalvor {
namespace {

// The most memory the process has held so far, in MiB.
double PeakMemoryMiB() {
#if defined(_WIN32)
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<double>(counters.PeakWorkingSetSize) / (1 << 20);
#else
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
#endif
}

BenchmarkCounts ReadCountsHere() {
  BenchmarkCounts counts = {1, 1, 1};
  CIniFile settings;
  ReadCounts(settings, &counts);
  return counts;
}

TEST(SettingsAnywhereTest, SettingsAreReadInAFolderWithACyrillicName) {
#if defined(_WIN32)
  std::printf("ANSI code page %u\n", GetACP());
#endif
  CTempDir dir;
  const std::filesystem::path folder = dir.Path() / std::filesystem::u8path("Мои тесты");
  std::filesystem::create_directory(folder);
  std::ofstream(folder / "Kalvor.ini", std::ios::binary)
      << "[Options]\r\nRotateEdge=5\r\nRotateSolid=4\r\nRender=3\r\n";
  std::filesystem::current_path(folder);
  const BenchmarkCounts counts = ReadCountsHere();
  std::filesystem::current_path(dir.Path());
  EXPECT_EQ(counts.RotateEdge, 5);
  EXPECT_EQ(counts.RotateSolid, 4);
  EXPECT_EQ(counts.Render, 3);
}

TEST(SettingsAnywhereTest, FileOfAHundredMegabytesIsReadOnlyUpToTheLimit) {
  CTempDir dir;
  {
    std::ofstream out(dir.File("Kalvor.ini"), std::ios::binary);
    out << "[Options]\r\nRender=3\r\n";
    const std::string comments = [] {
      std::string lines;
      while (lines.size() < (1u << 20)) lines += "; a comment line of the settings file\r\n";
      return lines;
    }();
    for (int i = 0; i < 100; ++i) out << comments;
    // Past the limit: a lookup that read the whole file would find it.
    out << "RotateEdge=7\r\n";
  }
  ASSERT_GT(std::filesystem::file_size(dir.File("Kalvor.ini")), 100u * kProfileReadLimit);
  const double peakBefore = PeakMemoryMiB();
  const auto start = std::chrono::steady_clock::now();
  const BenchmarkCounts counts = ReadCountsHere();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  std::printf("100 MB settings file: %.3f s, peak memory %.1f MiB before, %.1f MiB after\n",
              spent.count(), peakBefore, PeakMemoryMiB());
  EXPECT_EQ(counts.Render, 3);
  EXPECT_EQ(counts.RotateEdge, 1);
  EXPECT_EQ(counts.RotateSolid, 1);
}

}  // namespace
}  // namespace kalvor
