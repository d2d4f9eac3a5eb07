#include "report/stats/sample_size.h"

#include <boost/math/distributions/non_central_t.hpp>
#include <cmath>

#include "report/stats/boost_policy.h"
#include "report/stats/welch_parts.h"

namespace kalvor::stats {
namespace {

using NoncentralT = boost::math::non_central_t_distribution<double, QuietPolicy>;

// The shift of the test's t, in standard errors of the difference of logs.
double Shift(double logSd, double difference, int runs) {
  return std::log1p(difference) / (logSd * std::sqrt(2.0 / runs));
}

// Far past the critical value a tail is 0 to double precision, and the
// noncentral t's series would count terms beyond any integer.
constexpr double kFarShift = 40;

template <class PowerOf>
Result<int> SmallestRuns(double logSd, double difference, double power, const PowerOf& powerOf) {
  if (!std::isfinite(logSd) || !std::isfinite(difference) || logSd < 0 || difference < 0) {
    return Refusal::kNotFinite;
  }
  if (powerOf(kEnoughRuns) >= power) return kEnoughRuns;
  if (powerOf(kMostRunsNeeded) < power) return Refusal::kBeyondReach;
  // The power grows with n: bisect between a size too small and one enough.
  int low = kEnoughRuns, high = kMostRunsNeeded;
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    (powerOf(middle) >= power ? high : low) = middle;
  }
  return high;
}

}  // namespace

double Power(double logSd, double difference, int runs, double alpha) {
  const double df = 2.0 * runs - 2;
  const double critical = TQuantile(df, 1 - alpha / 2);
  if (!(logSd > 0)) return 1.0;
  const double shift = Shift(logSd, difference, runs);
  if (std::fabs(shift) - critical > kFarShift) return 1.0;
  const NoncentralT shifted(df, shift);
  // Both tails: a test can also come out on the wrong side.
  const double power = boost::math::cdf(boost::math::complement(shifted, critical)) +
                       boost::math::cdf(shifted, -critical);
  return std::isfinite(power) ? std::min(1.0, power) : 0.0;
}

Result<int> RunsNeeded(double logSd, double difference, double alpha, double power) {
  return SmallestRuns(logSd, difference, power,
                      [&](int runs) { return Power(logSd, difference, runs, alpha); });
}

double EquivalencePower(double logSd, double margin, int runs, double alpha) {
  const double df = 2.0 * runs - 2;
  const double critical = TQuantile(df, 1 - alpha);
  if (!(logSd > 0)) return 1.0;
  const double shift = Shift(logSd, margin, runs);
  if (shift - critical > kFarShift) return 1.0;
  const double power = 1 - 2 * boost::math::cdf(NoncentralT(df, shift), critical);
  return std::isfinite(power) ? std::max(0.0, std::min(1.0, power)) : 0.0;
}

Result<int> EquivalenceRunsNeeded(double logSd, double margin, double alpha, double power) {
  return SmallestRuns(logSd, margin, power,
                      [&](int runs) { return EquivalencePower(logSd, margin, runs, alpha); });
}

}  // namespace kalvor::stats
