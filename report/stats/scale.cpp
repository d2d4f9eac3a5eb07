/*
 * Two passes settle the scale: the first checks both groups in full, so a bad value anywhere is
 * refused before a zero can pick the linear scale; the second weighs each mean against the timer's
 * step.
 */
#include "report/stats/scale.h"

#include <cmath>

#include "report/stats/constants.h"
#include "report/stats/moments.h"

namespace kalvor::stats {

Result<ScaleChoice> ChooseScale(const std::vector<double>& baseline,
                                const std::vector<double>& candidate, double step) {
  bool zero = false, allZero = true;
  for (const std::vector<double>* group : {&baseline, &candidate}) {
    for (double value : *group) {
      if (!std::isfinite(value)) return Refusal::kNotFinite;
      if (value < 0) return Refusal::kNegative;
      zero = zero || value == 0;
      allZero = allZero && value == 0;
    }
  }
  // Two empty groups also leave allZero set, though no zero was read; they pass on and end at
  // kLog.
  if (allZero && !(baseline.empty() && candidate.empty())) return Refusal::kAllZero;
  if (zero) return ScaleChoice{Scale::kLinear, ScaleReason::kZeroValue};
  for (const std::vector<double>* group : {&baseline, &candidate}) {
    // An empty group has no mean to judge. With step 0 the bound is 0, which positive values never
    // fall below.
    if (!group->empty() && MomentsOf(*group).mean < kShortCallSteps * step) {
      return ScaleChoice{Scale::kLinear, ScaleReason::kShortCalls};
    }
  }
  return ScaleChoice{Scale::kLog, ScaleReason::kPositiveValues};
}

}  // namespace kalvor::stats
