#include "report/stats/welch.h"

#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "report/stats/boost_policy.h"
#include "report/stats/constants.h"
#include "report/stats/moments.h"

namespace kalvor::stats {
namespace {

bool AllFinite(const std::vector<double>& values) {
  for (double value : values) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

Result<std::vector<double>> Logs(const std::vector<double>& values) {
  std::vector<double> logs;
  logs.reserve(values.size());
  for (double value : values) {
    if (!std::isfinite(value)) return Refusal::kNotFinite;
    if (!(value > 0)) return Refusal::kNotPositive;
    logs.push_back(std::log(value));
  }
  return logs;
}

}  // namespace

Result<RatioTest> WelchRatioOfLogs(const std::vector<double>& baselineLogs,
                                   const std::vector<double>& candidateLogs, int family) {
  const int nb = int(baselineLogs.size()), nc = int(candidateLogs.size());
  if (nb < kFewestRuns || nc < kFewestRuns) return Refusal::kTooFewRuns;
  if (!AllFinite(baselineLogs) || !AllFinite(candidateLogs)) return Refusal::kNotFinite;
  const Moments b = MomentsOf(baselineLogs), c = MomentsOf(candidateLogs);
  const double vb = b.variance / nb, vc = c.variance / nc;
  const double error = std::sqrt(vb + vc);
  if (!(error > 0)) return Refusal::kNoSpread;
  // Welch-Satterthwaite; a group without spread adds nothing to either sum.
  const double df = (vb + vc) * (vb + vc) / (vb * vb / (nb - 1) + vc * vc / (nc - 1));
  const boost::math::students_t_distribution<double, QuietPolicy> distribution(df);
  const double difference = c.mean - b.mean, t = difference / error;
  const double p = 2 * boost::math::cdf(boost::math::complement(distribution, std::abs(t)));
  const double level = 1 - kAlpha / std::max(family, 1);
  const double reach = boost::math::quantile(distribution, 1 - (1 - level) / 2) * error;
  const double pooled = std::sqrt(((nb - 1) * b.variance + (nc - 1) * c.variance) / (nb + nc - 2));
  RatioTest test{};
  test.ratio = std::exp(difference);
  test.low = std::exp(difference - reach);
  test.high = std::exp(difference + reach);
  test.confidence = level;
  test.t = t;
  test.degreesOfFreedom = df;
  test.p = std::min(1.0, p);
  test.adjustedP = std::min(1.0, p * std::max(family, 1));
  test.baselineRuns = nb;
  test.candidateRuns = nc;
  test.different = test.low > 1.0 || test.high < 1.0;
  test.resolvable = std::expm1(reach);
  test.pooledSd = pooled;
  // Far beyond any real log: a ratio past the range of a double.
  if (!std::isfinite(test.low) || !std::isfinite(test.high) || !(test.low > 0)) {
    return Refusal::kNotFinite;
  }
  return test;
}

Result<RatioTest> WelchRatio(const std::vector<double>& baseline,
                             const std::vector<double>& candidate, int family) {
  if (int(baseline.size()) < kFewestRuns || int(candidate.size()) < kFewestRuns) {
    return Refusal::kTooFewRuns;
  }
  const Result<std::vector<double>> b = Logs(baseline), c = Logs(candidate);
  if (!b) return b.reason;
  if (!c) return c.reason;
  return WelchRatioOfLogs(*b, *c, family);
}

Result<double> RunScore(const std::vector<double>& runValues) {
  if (runValues.empty()) return Refusal::kTooFewRuns;
  const Result<std::vector<double>> logs = Logs(runValues);
  if (!logs) return logs.reason;
  return MomentsOf(*logs).mean;
}

}  // namespace kalvor::stats
