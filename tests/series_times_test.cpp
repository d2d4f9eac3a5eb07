/*
 * Checks that AllocateSeriesTimes hands out arrays of doubles in run order within a budget of
 * bytes, sets the count of a series that does not fit to 0, and leaves counts below one as they
 * are.
 */
#include "bench/series_times.h"

#include <gtest/gtest.h>

#include <climits>

namespace kalvor {
namespace {

TEST(SeriesTimesTest, SeriesGetMemoryInRunOrderWhileTheyFitTheBudget) {
  struct Case {
    const char* name;
    BenchmarkCounts counts;  // RotateEdge, Render, RotateSolid
    unsigned long long budget;
    BenchmarkCounts granted;
  };
  // A time takes 8 bytes, so 480 bytes hold 60 of them. With 10, 51 and 30 the first takes 80, the
  // second would need 408 of the remaining 400 and gets none, and the third still fits with 240.
  const Case cases[] = {
      {"all fit", {10, 20, 30}, 480, {10, 20, 30}},
      {"all fit with room", {10, 20, 30}, 1000, {10, 20, 30}},
      {"the last one left out", {10, 20, 31}, 480, {10, 20, 0}},
      {"a later one still fits", {10, 51, 30}, 480, {10, 0, 30}},
      {"the first one too large", {61, 20, 30}, 480, {0, 20, 30}},
      {"none fits", {100, 100, 100}, 480, {0, 0, 0}},
      {"no budget", {1, 1, 1}, 0, {0, 0, 0}},
      {"counts below one need nothing", {0, -5, INT_MIN}, 0, {0, -5, INT_MIN}},
  };
  for (const Case& c : cases) {
    BenchmarkCounts counts = c.counts;
    const SeriesTimes times = AllocateSeriesTimes(&counts, c.budget);
    EXPECT_EQ(counts.RotateEdge, c.granted.RotateEdge) << c.name;
    EXPECT_EQ(counts.Render, c.granted.Render) << c.name;
    EXPECT_EQ(counts.RotateSolid, c.granted.RotateSolid) << c.name;
    // An array exactly where a series runs, each with room for every time.
    const struct {
      int count;
      double* array;
    } series[] = {{counts.RotateEdge, times.edge},
                  {counts.Render, times.render},
                  {counts.RotateSolid, times.solid}};
    for (const auto& s : series) {
      EXPECT_EQ(s.array != nullptr, s.count > 0) << c.name;
      // Writes to each element granted, so the array is used to its full length before it is
      // freed.
      for (int i = 0; i < s.count; ++i) s.array[i] = i;
    }
    FreeSeriesTimes(times);
  }
}

}  // namespace
}  // namespace kalvor
