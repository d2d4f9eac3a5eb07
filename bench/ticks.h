// Durations from the millisecond tick counter.
#pragma once

#include <cstdint>

namespace kalvor {

// Every measured duration is a whole number of these: the tick's step.
constexpr int kTickStepMs = 1;

// The tick difference d, taken modulo 2^32, in seconds with millisecond steps.
inline double TicksToSeconds(uint32_t d) { return static_cast<double>(d) / 1000.0; }

// Seconds from t0 to t1, right across a wrap of the counter.
inline double SecondsBetween(uint32_t t0, uint32_t t1) { return TicksToSeconds(t1 - t0); }

}  // namespace kalvor
