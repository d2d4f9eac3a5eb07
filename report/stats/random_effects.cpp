/*
 * Pools the machines' log ratios in two weighted rounds and turns the result back into a ratio.
 * The first round weighs by 1 / variance and yields Q, and from it tau2; the second weighs by 1 /
 * (variance + tau2) and yields the estimate, its error and the test. The outlier marks come last
 * because they need both the pooled value and tau2.
 */
#include "report/stats/random_effects.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "report/stats/boost_policy.h"
#include "report/stats/constants.h"

namespace kalvor::stats {

Result<PooledEffect> PoolRandomEffects(const std::vector<MachineEffect>& machines,
                                       double confidence) {
  const int k = int(machines.size());
  if (k < 2) return Refusal::kTooFewRuns;
  for (const MachineEffect& m : machines) {
    if (!std::isfinite(m.logRatio) || !std::isfinite(m.variance) || m.variance < 0) {
      return Refusal::kNotFinite;
    }
    // A single variance of 0 refuses the whole pool, as that machine's weight would be infinite.
    if (!(m.variance > 0)) return Refusal::kNoSpread;
  }
  // The fixed-effect fit gives Q, from which tau^2 is estimated by moments.
  double sw = 0, sw2 = 0, swy = 0;
  for (const MachineEffect& m : machines) {
    const double w = 1 / m.variance;
    sw += w;
    sw2 += w * w;
    swy += w * m.logRatio;
  }
  const double fixed = swy / sw;
  double q = 0;
  for (const MachineEffect& m : machines) {
    q += (m.logRatio - fixed) * (m.logRatio - fixed) / m.variance;
  }
  // Q beyond k - 1, its expected value without spread between machines, becomes tau2. Log ratios 0
  // and 0.2, each with variance 0.01, give Q = 2 and tau2 = (2 - 1) / (200 - 100) = 0.01.
  const double tau2 = std::max(0.0, (q - (k - 1)) / (sw - sw2 / sw));

  double rw = 0, rwy = 0;
  for (const MachineEffect& m : machines) {
    const double w = 1 / (m.variance + tau2);
    rw += w;
    rwy += w * m.logRatio;
  }
  const double pooled = rwy / rw;
  double residual = 0;
  for (const MachineEffect& m : machines) {
    residual += (m.logRatio - pooled) * (m.logRatio - pooled) / (m.variance + tau2);
  }
  // The modified Hartung-Knapp scale: never narrower than the model's own.
  const double scale = std::max(1.0, residual / (k - 1));
  const double error = std::sqrt(scale / rw);

  const boost::math::students_t_distribution<double, QuietPolicy> t(k - 1);
  const double reach = boost::math::quantile(t, 1 - (1 - confidence) / 2) * error;
  PooledEffect effect{};
  effect.ratio = std::exp(pooled);
  effect.low = std::exp(pooled - reach);
  effect.high = std::exp(pooled + reach);
  effect.confidence = confidence;
  effect.p = std::min(1.0, 2 * boost::math::cdf(boost::math::complement(
                                   t, std::abs(pooled) / error)));
  effect.tau = std::sqrt(tau2);
  effect.heterogeneity = q;
  effect.machines = k;
  effect.different = effect.low > 1.0 || effect.high < 1.0;

  const boost::math::normal_distribution<double, QuietPolicy> normal;
  // kAlpha is split over k machines and two tails, so the limit rises with the number of machines.
  const double limit = boost::math::quantile(normal, 1 - kAlpha / (2.0 * k));
  for (const MachineEffect& m : machines) {
    effect.outlying.push_back(std::abs(m.logRatio - pooled) >
                              limit * std::sqrt(m.variance + tau2));
  }
  return effect;
}

}  // namespace kalvor::stats
