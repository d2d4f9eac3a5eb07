/*
 * Checks the 32-bit millisecond counter: durations across its wrap, conversion from seconds and
 * nanoseconds, and its real advance.
 */
#include "bench/ticks.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace kalvor {
namespace {

TEST(TicksTest, DurationCrossesTheWrapOfTheCounter) {
  // In 32-bit unsigned arithmetic 10 - (2^32 - 6) is 16 ticks, so 0.016 s.
  EXPECT_DOUBLE_EQ(SecondsBetween(4294967296u - 6u, 10u), 0.016);
  EXPECT_DOUBLE_EQ(SecondsBetween(1000u, 3313u), 2.313);
  EXPECT_DOUBLE_EQ(SecondsBetween(7u, 7u), 0.0);
}

TEST(TicksTest, MonotonicMillisecondsAreTruncatedTo32Bits) {
  EXPECT_EQ(MonotonicToTicks(0, 999999), 0u);
  EXPECT_EQ(MonotonicToTicks(2, 345999999), 2345u);
  // 2^32 ms is 4294967.296 s: the counter starts again from 0.
  EXPECT_EQ(MonotonicToTicks(4294967, 295000000), 4294967295u);
  EXPECT_EQ(MonotonicToTicks(4294967, 296000000), 0u);
  // 4294967 s and 306 ms make 4294967306 ms, which is 10 beyond 2^32.
  EXPECT_EQ(MonotonicToTicks(4294967, 306000000), 10u);
}

TEST(TicksTest, TickCountAdvancesInMilliseconds) {
  const uint32_t t0 = TickCount();
  uint32_t t1 = t0;
  while (t1 == t0) t1 = TickCount();
  EXPECT_LT(SecondsBetween(t0, t1), 0.1);
}

}  // namespace
}  // namespace kalvor
