// Welch's t for two groups of values: the pieces that the report's tests
// and intervals, on either scale, are built from.
#pragma once

#include <vector>

#include "report/stats/refusal.h"

namespace kalvor::stats {

struct WelchParts {
  int baselineCount, candidateCount;
  double baselineMean, candidateMean;
  // The variance of one value, at least the group's floor.
  double baselineVariance, candidateVariance;

  // Of the contrast candidate mean - theta * baseline mean: its standard
  // error, its Welch-Satterthwaite degrees of freedom, and its t.
  double ErrorAt(double theta) const;
  double DegreesOfFreedomAt(double theta) const;
  double TAt(double theta) const;
};

// Refused with fewer than kFewestRuns values a side (kTooFewRuns), a value
// that is not finite (kNotFinite), or when neither group has any variance,
// floors included (kNoSpread).
Result<WelchParts> WelchPartsOf(const std::vector<double>& baseline,
                                const std::vector<double>& candidate, double baselineFloor = 0,
                                double candidateFloor = 0);

// Student's t with `df` degrees of freedom: the quantile at `probability`,
// and the chance of a value above `t`.
double TQuantile(double df, double probability);
double TUpperTail(double df, double t);

// The two-sided level of one line of `family` read together: 1 - kAlpha /
// family (Bonferroni), kConfidence for a single line.
double FamilyLevel(int family);

}  // namespace kalvor::stats
