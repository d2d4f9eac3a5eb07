#include "report/stats/run_value.h"

#include <gtest/gtest.h>

using namespace kalvor::stats;

namespace {

TEST(RunValueTest, IsTheMedianWithoutTheWarmUp) {
  const struct {
    std::vector<double> measurements;
    std::optional<double> value;
  } cases[] = {
      {{}, std::nullopt},
      {{0.7}, 0.7},                      // a single measurement is no warm-up
      {{3.0, 1.0}, 1.0},                 // the slow first one left out
      {{9.0, 1.0, 3.0, 2.0}, 2.0},       // median of 1, 3, 2
      {{9.0, 4.0, 1.0, 3.0, 2.0}, 2.5},  // an even count left: the mean of the middle two
      {{0.1, 5.0, 5.0, 5.0}, 5.0},       // a fast first one is a warm-up too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunValue(c.measurements), c.value) << c.measurements.size() << " measurements";
  }
}

TEST(RunValueTest, WarmUpIsTheFirstOfSeveral) {
  EXPECT_FALSE(IsWarmUp(0, 1));
  EXPECT_TRUE(IsWarmUp(0, 2));
  EXPECT_FALSE(IsWarmUp(1, 2));
  EXPECT_EQ(TestMeasurements(std::vector<double>{4.0, 2.0, 3.0}.data(), 3),
            std::vector<double>({2.0, 3.0}));
  EXPECT_EQ(TestMeasurements(std::vector<double>{4.0}.data(), 1), std::vector<double>({4.0}));
}

}  // namespace
