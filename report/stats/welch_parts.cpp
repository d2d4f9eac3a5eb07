/*
 * Boils two groups of values down to counts, means and floored variances, from which the error,
 * degrees of freedom and t of a contrast follow for a given theta without going back to the
 * values. WelchPartsOf does the checking: its refusals keep a zero error at theta 1 from reaching
 * the division in TAt.
 */
#include "report/stats/welch_parts.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "report/stats/boost_policy.h"
#include "report/stats/constants.h"
#include "report/stats/moments.h"

namespace kalvor::stats {

double WelchParts::ErrorAt(double theta) const {
  return std::sqrt(candidateVariance / candidateCount +
                   theta * theta * baselineVariance / baselineCount);
}

// With both variances 4, both counts 5 and theta 1, vb and vc are 0.8 and the result is 2.56 /
// 0.32 = 8.
double WelchParts::DegreesOfFreedomAt(double theta) const {
  const double vc = candidateVariance / candidateCount;
  const double vb = theta * theta * baselineVariance / baselineCount;
  // A group without variance adds nothing to either sum.
  return (vb + vc) * (vb + vc) / (vb * vb / (baselineCount - 1) + vc * vc / (candidateCount - 1));
}

double WelchParts::TAt(double theta) const {
  return (candidateMean - theta * baselineMean) / ErrorAt(theta);
}

Result<WelchParts> WelchPartsOf(const std::vector<double>& baseline,
                                const std::vector<double>& candidate, double baselineFloor,
                                double candidateFloor) {
  const int nb = int(baseline.size()), nc = int(candidate.size());
  if (nb < kFewestRuns || nc < kFewestRuns) return Refusal::kTooFewRuns;
  for (const std::vector<double>* group : {&baseline, &candidate}) {
    for (double value : *group) {
      // One NaN or infinity would spoil the mean and variance of its whole group.
      if (!std::isfinite(value)) return Refusal::kNotFinite;
    }
  }
  const Moments b = MomentsOf(baseline), c = MomentsOf(candidate);
  WelchParts parts{nb,
                   nc,
                   b.mean,
                   c.mean,
                   std::max(b.variance, baselineFloor),
                   std::max(c.variance, candidateFloor)};
  // Negated so that a NaN error is refused as well as a zero one.
  if (!(parts.ErrorAt(1) > 0)) return Refusal::kNoSpread;
  return parts;
}

double TQuantile(double df, double probability) {
  const boost::math::students_t_distribution<double, QuietPolicy> distribution(df);
  return boost::math::quantile(distribution, probability);
}

double TUpperTail(double df, double t) {
  const boost::math::students_t_distribution<double, QuietPolicy> distribution(df);
  // The complement keeps tiny tails, which 1 - cdf would round to 0.
  return boost::math::cdf(boost::math::complement(distribution, t));
}

// A family of 0 counts as 1, which keeps the division defined.
double FamilyLevel(int family) { return 1 - kAlpha / std::max(family, 1); }

}  // namespace kalvor::stats
