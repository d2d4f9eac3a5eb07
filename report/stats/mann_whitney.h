// The two-sided Mann-Whitney U test of two independent samples.
#pragma once

#include <optional>
#include <vector>

namespace kalvor::stats {

struct UTestResult {
  double u;       // U of the first sample: pairs (a, b) with a > b, ties counting one half
  double pValue;  // two-sided, in [0, 1]
  bool exact;     // from the exact distribution of U, else the normal approximation
};

// The exact distribution of U is used when no value is tied and
// n1 * n2 <= 2500; otherwise the normal approximation with the tie
// correction of the variance and a continuity correction of 0.5.
// Empty when a sample is empty or holds a value that is not finite.
std::optional<UTestResult> MannWhitneyU(const std::vector<double>& first,
                                        const std::vector<double>& second);

// The smallest two-sided p-value the exact test can give for samples of
// n1 and n2 values: 2 / C(n1 + n2, n1), at most 1. With 3 and 3 it is 0.1.
double SmallestExactPValue(int n1, int n2);

}  // namespace kalvor::stats
