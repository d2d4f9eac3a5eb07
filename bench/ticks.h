// The millisecond tick counter: durations from it, and the counter built
// from a monotonic clock reading where the system has no such counter.
#pragma once

#include <cstdint>

namespace kalvor {

// The tick difference d, taken modulo 2^32, in seconds with millisecond steps.
inline double TicksToSeconds(uint32_t d) { return static_cast<double>(d) / 1000.0; }

// Seconds from t0 to t1, right across a wrap of the counter.
inline double SecondsBetween(uint32_t t0, uint32_t t1) { return TicksToSeconds(t1 - t0); }

// Milliseconds of the reading, truncated to 32 bits so that the counter
// wraps every 2^32 ms like the system tick count it stands for.
inline uint32_t MonotonicToTicks(int64_t seconds, long nanoseconds) {
  const uint64_t ms =
      static_cast<uint64_t>(seconds) * 1000u + static_cast<uint64_t>(nanoseconds / 1000000);
  return static_cast<uint32_t>(ms);
}

}  // namespace kalvor
