/*
 * Checks that counts are read from Kalvor.ini with an atoi-like parser that clamps to 32 bits.
 * ParseCount is tried on single strings, and ReadCounts through CountsFrom, which sets up a
 * directory with or without the file. A missing or empty key must leave the count as it was, while
 * text that is no number must replace it with 0.
 */
#include "bench/counts.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "files/ini_file.h"
#include "support/temp_dir.h"

namespace kalvor {
namespace {

TEST(ParseCountTest, ReadsLikeAtoiAndClampsTo32Bits) {
  struct Case {
    const char* value;
    int count;
  };
  const Case cases[] = {
      {"5", 5},
      {"12abc", 12},
      {"-x", 0},
      {"abc", 0},
      {"-5", -5},
      {"+7", 7},
      {"  \t42", 42},
      {"0", 0},
      {"007", 7},
      {"1 2", 1},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"999999999999999999999999", INT_MAX},
      {"-999999999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCount(c.value), c.count) << c.value;
}

// A null iniBytes means no file at all, which is not the same case as an empty one.
BenchmarkCounts CountsFrom(const std::string* iniBytes) {
  CTempDir dir;
  if (iniBytes != nullptr) WriteFileBytes(dir.File("Kalvor.ini"), *iniBytes);
  // Starts at 1 so that a kept default differs from a parsed 0.
  BenchmarkCounts counts = {1, 1, 1};
  CIniFile settings;
  ReadCounts(settings, &counts);
  return counts;
}

TEST(ReadCountsTest, TakesEachKeyTheFileGives) {
  struct Case {
    const char* name;
    std::string ini;
    BenchmarkCounts counts;
  };
  // The expected counts stand in the order RotateEdge, Render, RotateSolid, unlike the keys in the
  // first text. The long value keeps 24 characters ending in 12, so 345 is lost and Render is 12.
  const Case cases[] = {
      {"all three", "[Options]\nRotateEdge=3\nRotateSolid=2\nRender=4\n", {3, 4, 2}},
      {"only one", "[Options]\nRender=0\n", {1, 0, 1}},
      {"empty value keeps the default", "[Options]\nRender=\nRotateEdge=12abc\n", {12, 1, 1}},
      {"not a number gives 0", "[Options]\nRotateSolid=-x\n", {1, 1, 0}},
      {"negative", "[Options]\nRotateEdge=-5\n", {-5, 1, 1}},
      {"long values are cut to 24 characters",
       "[Options]\nRender=000000000000000000000012345\n",
       {1, 12, 1}},
      {"values beyond 32 bits are clamped",
       "[Options]\nRotateEdge=99999999999\n",
       {2147483647, 1, 1}},
      {"no Options section", "[Other]\nRender=4\n", {1, 1, 1}},
  };
  for (const Case& c : cases) {
    const BenchmarkCounts counts = CountsFrom(&c.ini);
    EXPECT_EQ(counts.RotateEdge, c.counts.RotateEdge) << c.name;
    EXPECT_EQ(counts.Render, c.counts.Render) << c.name;
    EXPECT_EQ(counts.RotateSolid, c.counts.RotateSolid) << c.name;
  }
}

TEST(ReadCountsTest, NoFileKeepsTheDefaults) {
  const BenchmarkCounts counts = CountsFrom(nullptr);
  EXPECT_EQ(counts.RotateEdge, 1);
  EXPECT_EQ(counts.Render, 1);
  EXPECT_EQ(counts.RotateSolid, 1);
}

}  // namespace
}  // namespace kalvor
