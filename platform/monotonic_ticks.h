// The millisecond tick counter built from a monotonic clock reading.
#pragma once

#include <cstdint>

// Milliseconds of the reading, truncated to 32 bits so that the counter
// wraps every 2^32 ms like the system tick count it stands for.
inline uint32_t MonotonicToTicks(int64_t seconds, long nanoseconds) {
  const uint64_t ms =
      static_cast<uint64_t>(seconds) * 1000u + static_cast<uint64_t>(nanoseconds / 1000000);
  return static_cast<uint32_t>(ms);
}
