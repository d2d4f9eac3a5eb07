#include "report/stats/mann_whitney.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kalvor::stats {
namespace {

const double kExactLimit = 2500;  // n1 * n2; the exact tail costs up to (n1 n2)^2 / 2 steps

// P(U <= u) for samples of n1 and n2 distinct values when both come from one
// distribution. p(m, n, k) = m / (m + n) p(m - 1, n, k - n) + n / (m + n) p(m, n - 1, k):
// the largest of the m + n values is from the first sample or from the second.
double ExactLowerTail(int n1, int n2, int u) {
  // previous[n][k] = p(m - 1, n, k), current[n][k] = p(m, n, k), for k <= u.
  std::vector<std::vector<double>> previous(n2 + 1, std::vector<double>(u + 1, 0.0));
  for (auto& row : previous) row[0] = 1.0;  // m = 0: U is 0
  std::vector<std::vector<double>> current = previous;
  for (int m = 1; m <= n1; ++m) {
    std::fill(current[0].begin(), current[0].end(), 0.0);
    current[0][0] = 1.0;  // n = 0: U is 0
    for (int n = 1; n <= n2; ++n) {
      const double fromFirst = double(m) / (m + n);
      for (int k = 0; k <= u; ++k) {
        current[n][k] =
            (1 - fromFirst) * current[n - 1][k] + (k >= n ? fromFirst * previous[n][k - n] : 0.0);
      }
    }
    std::swap(previous, current);
  }
  double tail = 0.0;
  for (double p : previous[n2]) tail += p;
  return tail;
}

}  // namespace

std::optional<UTestResult> MannWhitneyU(const std::vector<double>& first,
                                        const std::vector<double>& second) {
  const size_t n1 = first.size(), n2 = second.size();
  if (n1 == 0 || n2 == 0) return std::nullopt;
  // Every value with the sample it came from, in ascending order.
  std::vector<std::pair<double, bool>> pooled;
  pooled.reserve(n1 + n2);
  for (double value : first) pooled.push_back({value, true});
  for (double value : second) pooled.push_back({value, false});
  for (const auto& entry : pooled) {
    if (!std::isfinite(entry.first)) return std::nullopt;
  }
  std::sort(pooled.begin(), pooled.end());

  // Rank sum of the first sample with mid-ranks for ties; sum of t^3 - t per tie group.
  double rankSum = 0.0, tieTerm = 0.0;
  for (size_t start = 0; start < pooled.size();) {
    size_t end = start;
    while (end < pooled.size() && pooled[end].first == pooled[start].first) ++end;
    const double midRank = (start + 1 + end) / 2.0;
    for (size_t i = start; i < end; ++i) rankSum += pooled[i].second ? midRank : 0.0;
    const double t = double(end - start);
    tieTerm += t * t * t - t;
    start = end;
  }
  const double n1d = double(n1), n2d = double(n2), n = n1d + n2d;
  const double u = rankSum - n1d * (n1d + 1) / 2;
  const double mean = n1d * n2d / 2;

  UTestResult result{u, 1.0, false};
  if (tieTerm == 0.0 && n1d * n2d <= kExactLimit) {
    // U is symmetric about its mean: twice the tail on the side of the smaller U.
    const int uSmaller = static_cast<int>(std::min(u, n1d * n2d - u) + 0.5);
    result.exact = true;
    // The distribution of U is the same with the samples swapped: keep the table small.
    const int larger = int(std::max(n1, n2)), smaller = int(std::min(n1, n2));
    result.pValue = std::min(1.0, 2 * ExactLowerTail(larger, smaller, uSmaller));
    return result;
  }
  const double variance = n1d * n2d / 12 * ((n + 1) - tieTerm / (n * (n - 1)));
  if (variance <= 0) return result;  // every value the same: no evidence of a difference
  const double z = (std::abs(u - mean) - 0.5) / std::sqrt(variance);
  // Two-sided: 2 P(Z >= z) = erfc(z / sqrt 2).
  result.pValue = std::min(1.0, std::erfc(z / std::sqrt(2.0)));
  return result;
}

double SmallestExactPValue(int n1, int n2) {
  if (n1 <= 0 || n2 <= 0) return 1.0;
  // C(n1 + n2, n1) as a product of ratios, which stays finite in doubles.
  double combinations = 1.0;
  for (int i = 1; i <= std::min(n1, n2); ++i) combinations *= double(std::max(n1, n2) + i) / i;
  return std::min(1.0, 2.0 / combinations);
}

}  // namespace kalvor::stats
