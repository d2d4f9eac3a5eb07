// The interval of a ratio of two means: every ratio theta that Welch's test
// of candidate mean = theta * baseline mean does not reject (Fieller's
// interval, each theta with its own Welch-Satterthwaite degrees of freedom).
#pragma once

#include "report/stats/welch_parts.h"

namespace kalvor::stats {

struct RatioBounds {
  double low;   // 0 when no ratio is small enough to reject: open below
  double high;  // infinite when no ratio is large enough to reject: open above
};

// At two-sided `level`, for groups whose means are at least 0 and not both
// 0. The test's t falls as theta grows, so each end is where it crosses the
// critical value, found by bracketing.
RatioBounds FiellerBounds(const WelchParts& parts, double level);

}  // namespace kalvor::stats
