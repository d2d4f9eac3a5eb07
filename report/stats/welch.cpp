/*
 * Compares two groups of run values by Welch's t on their logs and reports a ratio with its
 * interval, p and decision. Both public functions end in RatioOf; WelchRatio first takes logs and
 * passes on a variance floor for each side, while WelchRatioOfLogs goes straight to WelchPartsOf.
 * A refusal from an earlier step is handed on with its reason.
 */
#include "report/stats/welch.h"

#include <cmath>

#include "report/stats/constants.h"
#include "report/stats/log_values.h"
#include "report/stats/welch_parts.h"

namespace kalvor::stats {
namespace {

Result<RatioTest> RatioOf(const Result<WelchParts>& parts, int family) {
  if (!parts) return parts.reason;
  const WelchParts& w = *parts;
  const double error = w.ErrorAt(1), df = w.DegreesOfFreedomAt(1);
  const double difference = w.candidateMean - w.baselineMean, t = difference / error;
  const double p = 2 * TUpperTail(df, std::abs(t));
  const double level = FamilyLevel(family);
  // The error probability is split over both tails: a family of 1 asks for the 0.975 quantile, a
  // family of 3 for 0.99167, which widens the interval.
  const double reach = TQuantile(df, 1 - (1 - level) / 2) * error;
  const int nb = w.baselineCount, nc = w.candidateCount;
  RatioTest test{};
  test.ratio = std::exp(difference);
  test.low = std::exp(difference - reach);
  test.high = std::exp(difference + reach);
  test.confidence = level;
  test.t = t;
  test.degreesOfFreedom = df;
  test.p = std::min(1.0, p);
  // A family below 1 counts as 1, so it cannot shrink p.
  test.adjustedP = std::min(1.0, p * std::max(family, 1));
  test.baselineRuns = nb;
  test.candidateRuns = nc;
  test.different = test.low > 1.0 || test.high < 1.0;
  test.resolvable = std::expm1(reach);
  test.pooledSd = std::sqrt(((nb - 1) * w.baselineVariance + (nc - 1) * w.candidateVariance) /
                            (nb + nc - 2));
  // Far beyond any real log: a ratio past the range of a double.
  if (!std::isfinite(test.low) || !std::isfinite(test.high) || !(test.low > 0)) {
    // The ratio lies between low and high, so checking the two ends covers it as well; exp may
    // overflow to infinity or underflow to 0.
    return Refusal::kNotFinite;
  }
  return test;
}

}  // namespace

Result<RatioTest> WelchRatioOfLogs(const std::vector<double>& baselineLogs,
                                   const std::vector<double>& candidateLogs, int family) {
  return RatioOf(WelchPartsOf(baselineLogs, candidateLogs), family);
}

Result<RatioTest> WelchRatio(const std::vector<double>& baseline,
                             const std::vector<double>& candidate, int family, double step) {
  const Result<LogValues> logs = LogValuesOf(baseline, candidate, step);
  if (!logs) return logs.reason;
  return RatioOf(WelchPartsOf(logs->baseline, logs->candidate, logs->baselineFloor,
                              logs->candidateFloor),
                 family);
}

}  // namespace kalvor::stats
