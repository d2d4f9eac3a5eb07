// What a timer's step does to the readings it gives.
#pragma once

namespace kalvor::stats {

// The variance that reading a time in whole steps of a timer adds, step^2 /
// 12 (a uniform error over one step): the least variance a group of such
// readings can have, even when every reading is the same. 0 for step 0.
inline double TimerStepVariance(double step) { return step * step / 12; }

}  // namespace kalvor::stats
