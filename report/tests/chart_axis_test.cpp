#include "report/views/chart_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace kalvor;

namespace {

struct AxisCase {
  double minimum, maximum;
  double low, high, step;
};

TEST(ChartAxisTest, TicksAtOneTwoFiveCoverTheValues) {
  const AxisCase cases[] = {
      {0.0278, 0.0833, 0.02, 0.1, 0.02},  // the uneven ticks of old
      {10.1, 13.9, 10, 14, 1},
      {0.0, 1.0, 0.0, 1.0, 0.2},
      {0.014, 0.014, 0.012, 0.016, 0.001},  // one value: a range around it
      {0.0, 0.0, 0.0, 1.0, 0.2},
      {0.5, 1000.0, 0, 1000, 200},
      {2.0, 2.5, 2.0, 2.5, 0.1},
  };
  for (const AxisCase& c : cases) {
    const ChartAxis axis = NiceAxis(c.minimum, c.maximum);
    EXPECT_NEAR(axis.low, c.low, 1e-12) << c.minimum << " " << c.maximum;
    EXPECT_NEAR(axis.high, c.high, 1e-12) << c.minimum << " " << c.maximum;
    EXPECT_NEAR(axis.step, c.step, 1e-12) << c.minimum << " " << c.maximum;
    ASSERT_GE(axis.ticks.size(), 2u);
    EXPECT_NEAR(axis.ticks.front(), axis.low, 1e-12);
    EXPECT_NEAR(axis.ticks.back(), axis.high, 1e-9);
  }
  // Any range: the axis holds it, in 1, 2 or 5 times a power of ten, in at most 7 steps.
  for (double minimum = 0.0013; minimum < 500; minimum *= 3.7) {
    for (double span : {0.001, 0.07, 1.3, 42.0}) {
      const ChartAxis axis = NiceAxis(minimum, minimum + span);
      EXPECT_LE(axis.low, minimum);
      EXPECT_GE(axis.high, minimum + span);
      // The slack keeps a power of ten that the library rounds low from reading as 10.
      const double mantissa = axis.step / std::pow(10.0, std::floor(std::log10(axis.step) + 1e-9));
      EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                  std::abs(mantissa - 5) < 1e-9)
          << axis.step;
      EXPECT_LE(axis.ticks.size(), 8u) << minimum << " " << span;
    }
  }
}

TEST(ChartAxisTest, TickTextHasTheDecimalsOfTheStep) {
  EXPECT_EQ(TickText(0.05, 0.05), "0.05");
  EXPECT_EQ(TickText(0.1 + 0.2, 0.1), "0.3");
  EXPECT_EQ(TickText(2, 1), "2");
  EXPECT_EQ(TickText(400, 200), "400");
  EXPECT_EQ(TickText(-1e-17, 0.1), "0.0");
  EXPECT_EQ(TickText(0.012, 0.001), "0.012");
}

}  // namespace

// Figures at the edges of the double range: the axis holds them in finite
// ticks whose texts stay short.
TEST(ChartAxisTest, ExtremeFiguresGiveFiniteAxesAndShortTicks) {
  const double largest = std::numeric_limits<double>::max();
  const double smallest = std::numeric_limits<double>::denorm_min();
  const struct {
    double minimum, maximum;
  } cases[] = {
      {0.0, largest},   {largest, largest},     {largest / 3, largest}, {0.5, 1e308},
      {1e300, 1e300},   {smallest, smallest},   {0.0, smallest},        {smallest, 1e-300},
      {1e-300, 2e-300}, {0.014, 0.014 + 1e-17}, {1e15, 1e15 + 1},       {123456789.0, 123456789.5},
  };
  for (const auto& c : cases) {
    const ChartAxis axis = NiceAxis(c.minimum, c.maximum);
    const std::string where =
        ::testing::PrintToString(c.minimum) + " " + ::testing::PrintToString(c.maximum);
    EXPECT_TRUE(std::isfinite(axis.low) && std::isfinite(axis.high) && std::isfinite(axis.step))
        << where;
    EXPECT_GT(axis.step, 0) << where;
    EXPECT_LE(axis.low, c.minimum) << where;
    EXPECT_GE(axis.high, c.maximum) << where;
    EXPECT_GT(axis.high, axis.low) << where;
    ASSERT_GE(axis.ticks.size(), 2u) << where;
    EXPECT_LE(axis.ticks.size(), 25u) << where;
    for (double tick : axis.ticks) {
      EXPECT_TRUE(std::isfinite(tick)) << where;
      const std::string text = TickText(tick, axis.step);
      EXPECT_LE(text.size(), 14u) << where << ": " << text;
      EXPECT_EQ(text.find_first_of("ni"), std::string::npos) << where << ": " << text;
    }
    // Ticks apart from each other read apart.
    for (size_t i = 1; i < axis.ticks.size(); ++i) {
      EXPECT_NE(TickText(axis.ticks[i - 1], axis.step), TickText(axis.ticks[i], axis.step))
          << where;
    }
  }
}
