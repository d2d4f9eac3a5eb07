/*
 * Decides whether two groups agree within a margin by testing the ratio against both ends of it.
 * The log entry points reduce their input to WelchParts and share OfLogs, which works on the
 * difference of log means. EquivalentMeans works on the ratio of plain means and takes its
 * interval from FiellerBounds. Both routes end in Decided, and a refusal from the preparation is
 * passed on before any test.
 */
#include "report/stats/equivalence.h"

#include <cmath>

#include "report/stats/constants.h"
#include "report/stats/fieller.h"
#include "report/stats/linear_parts.h"
#include "report/stats/log_values.h"
#include "report/stats/welch_parts.h"

namespace kalvor::stats {
namespace {

// Each tail holds kAlpha, not half of it, so that the interval agrees with two one-sided tests at
// kAlpha.
constexpr double kLevel = 1 - 2 * kAlpha;

EquivalenceTest Decided(double margin, double low, double high, double pBelow, double pAbove) {
  // Both tests must reject, so the weaker one, with the larger p, decides.
  const double p = std::max(pBelow, pAbove);
  return {margin, low, high, kLevel, std::min(1.0, p), p < kAlpha};
}

Result<EquivalenceTest> OfLogs(const Result<WelchParts>& parts, double margin) {
  if (!parts) return parts.reason;
  const WelchParts& w = *parts;
  const double error = w.ErrorAt(1), df = w.DegreesOfFreedomAt(1);
  // On logs the margin is symmetric: 0.05 gives bounds of -0.0488 and 0.0488. A difference of 0.01
  // with an error of 0.01 has t of 5.88 and 3.88 from them, and the 3.88 sets p.
  const double difference = w.candidateMean - w.baselineMean, bound = std::log1p(margin);
  const double reach = TQuantile(df, 1 - kAlpha) * error;
  // Above 1 / (1 + margin): a large t; below 1 + margin: a small one.
  return Decided(margin, std::exp(difference - reach), std::exp(difference + reach),
                 TUpperTail(df, (difference + bound) / error),
                 TUpperTail(df, -(difference - bound) / error));
}

}  // namespace

Result<EquivalenceTest> EquivalentRatio(const std::vector<double>& baseline,
                                        const std::vector<double>& candidate, double margin,
                                        double step) {
  const Result<LogValues> logs = LogValuesOf(baseline, candidate, step);
  if (!logs) return logs.reason;
  return OfLogs(WelchPartsOf(logs->baseline, logs->candidate, logs->baselineFloor,
                             logs->candidateFloor),
                margin);
}

Result<EquivalenceTest> EquivalentRatioOfLogs(const std::vector<double>& baselineLogs,
                                              const std::vector<double>& candidateLogs,
                                              double margin) {
  return OfLogs(WelchPartsOf(baselineLogs, candidateLogs), margin);
}

Result<EquivalenceTest> EquivalentMeans(const std::vector<double>& baseline,
                                        const std::vector<double>& candidate, double margin,
                                        double step) {
  const Result<WelchParts> parts = LinearPartsOf(baseline, candidate, step);
  if (!parts) return parts.reason;
  const WelchParts& w = *parts;
  const double above = 1 + margin, below = 1 / above;
  const RatioBounds bounds = FiellerBounds(w, kLevel);
  // The degrees of freedom and t are taken anew at each end, as both depend on the ratio tested.
  // The sign is turned for the upper end, where a ratio below the margin makes t negative.
  return Decided(margin, bounds.low, bounds.high,
                 TUpperTail(w.DegreesOfFreedomAt(below), w.TAt(below)),
                 TUpperTail(w.DegreesOfFreedomAt(above), -w.TAt(above)));
}

}  // namespace kalvor::stats
