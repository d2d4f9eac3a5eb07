/*
 * Rejects negative readings, passes the timer's variance to WelchPartsOf as the floor of both
 * groups, and gives groups that are all zero their own refusal.
 */
#include "report/stats/linear_parts.h"

#include "report/stats/quantization.h"

namespace kalvor::stats {

Result<WelchParts> LinearPartsOf(const std::vector<double>& baseline,
                                 const std::vector<double>& candidate, double step) {
  bool allZero = true;
  for (const std::vector<double>* group : {&baseline, &candidate}) {
    for (double value : *group) {
      if (value < 0) return Refusal::kNegative;
      allZero = allZero && value == 0;
    }
  }
  const double floor = TimerStepVariance(step);
  Result<WelchParts> parts = WelchPartsOf(baseline, candidate, floor, floor);
  // Two empty groups also leave allZero true, so a refusal other than kNoSpread has to pass
  // through with its own reason.
  if (allZero && (parts || parts.reason == Refusal::kNoSpread)) return Refusal::kAllZero;
  return parts;
}

}  // namespace kalvor::stats
