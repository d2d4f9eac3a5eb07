// Two groups of run values as they enter the linear-scale comparisons.
#pragma once

#include <vector>

#include "report/stats/welch_parts.h"

namespace kalvor::stats {

// WelchPartsOf the values with each variance at least
// TimerStepVariance(step); refused as WelchDifference is.
Result<WelchParts> LinearPartsOf(const std::vector<double>& baseline,
                                 const std::vector<double>& candidate, double step);

}  // namespace kalvor::stats
