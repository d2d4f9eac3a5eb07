/*
 * Runs one Welch test on the raw run values and reads it both as a difference and as a ratio of
 * means. LinearPartsOf refuses the groups or reduces them to counts, means and variances, and
 * everything after works from those. One level feeds both intervals.
 */
#include "report/stats/linear_welch.h"

#include <cmath>

#include "report/stats/fieller.h"
#include "report/stats/linear_parts.h"

namespace kalvor::stats {

Result<DifferenceTest> WelchDifference(const std::vector<double>& baseline,
                                       const std::vector<double>& candidate, int family,
                                       double step) {
  const Result<WelchParts> parts = LinearPartsOf(baseline, candidate, step);
  if (!parts) return parts.reason;
  const WelchParts& w = *parts;
  const double error = w.ErrorAt(1), df = w.DegreesOfFreedomAt(1);
  const double level = FamilyLevel(family);
  // Half of 1 - level lies in each tail: a level of 0.95 takes the 0.975 quantile.
  const double reach = TQuantile(df, 1 - (1 - level) / 2) * error;
  const int nb = w.baselineCount, nc = w.candidateCount;
  DifferenceTest test{};
  test.difference = w.candidateMean - w.baselineMean;
  test.low = test.difference - reach;
  test.high = test.difference + reach;
  test.baselineMean = w.baselineMean;
  test.candidateMean = w.candidateMean;
  // Negative values and two all-zero groups were refused above, so a baseline mean of 0 comes with
  // a candidate mean above 0, not 0 / 0.
  test.ratio = w.baselineMean > 0 ? w.candidateMean / w.baselineMean : INFINITY;
  const RatioBounds bounds = FiellerBounds(w, level);
  test.ratioLow = bounds.low;
  test.ratioHigh = bounds.high;
  test.confidence = level;
  test.t = test.difference / error;
  test.degreesOfFreedom = df;
  test.p = std::min(1.0, 2 * TUpperTail(df, std::abs(test.t)));
  test.adjustedP = std::min(1.0, test.p * std::max(family, 1));
  test.baselineRuns = nb;
  test.candidateRuns = nc;
  test.different = test.low > 0 || test.high < 0;
  // Each variance is weighted by its degrees of freedom: 3 and 5 runs give weights 2 and 4 over 6.
  const double pooled =
      std::sqrt(((nb - 1) * w.baselineVariance + (nc - 1) * w.candidateVariance) / (nb + nc - 2));
  test.relativeSd = pooled / ((w.baselineMean + w.candidateMean) / 2);
  return test;
}

}  // namespace kalvor::stats
