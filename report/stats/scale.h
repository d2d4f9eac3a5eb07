// Which scale two groups of run values are compared on.
#pragma once

#include <vector>

#include "report/stats/refusal.h"

namespace kalvor::stats {

enum class Scale {
  kLog,     // Welch's t on the logs: a ratio of geometric means
  kLinear,  // Welch's t on the values: a difference, and a ratio of means
};

enum class ScaleReason {
  kPositiveValues,  // every run value above zero and long against the timer's step
  kZeroValue,       // a run value of zero has no log
  kShortCalls,      // a label's mean run value within kShortCallSteps steps of the timer
};

struct ScaleChoice {
  Scale scale;
  ScaleReason reason;
};

// The scale for the baseline's and the candidate's run values, read with a
// timer of `step` (0: exact). Refused for a value that is not finite
// (kNotFinite) or below zero (kNegative), and when both groups read zero in
// every run (kAllZero).
Result<ScaleChoice> ChooseScale(const std::vector<double>& baseline,
                                const std::vector<double>& candidate, double step);

}  // namespace kalvor::stats
