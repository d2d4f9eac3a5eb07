#include "report/stats/sample_size.h"

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "report/stats/boost_policy.h"

namespace kalvor::stats {

double Power(double logSd, double difference, int runs, double alpha) {
  const double df = 2.0 * runs - 2;
  const boost::math::students_t_distribution<double, QuietPolicy> central(df);
  const double critical = boost::math::quantile(central, 1 - alpha / 2);
  if (!(logSd > 0)) return 1.0;
  const double shift = std::log1p(difference) / (logSd * std::sqrt(2.0 / runs));
  // Far past the critical value the power is 1 to double precision, and the
  // noncentral t's series would count terms beyond any integer.
  if (std::fabs(shift) - critical > 40) return 1.0;
  const boost::math::non_central_t_distribution<double, QuietPolicy> shifted(df, shift);
  // Both tails: a test can also come out on the wrong side.
  const double power = boost::math::cdf(boost::math::complement(shifted, critical)) +
                       boost::math::cdf(shifted, -critical);
  return std::isfinite(power) ? std::min(1.0, power) : 0.0;
}

Result<int> RunsNeeded(double logSd, double difference, double alpha, double power) {
  if (!std::isfinite(logSd) || !std::isfinite(difference) || logSd < 0 || difference < 0) {
    return Refusal::kNotFinite;
  }
  if (Power(logSd, difference, kFewestRuns, alpha) >= power) return kFewestRuns;
  if (Power(logSd, difference, kMostRunsNeeded, alpha) < power) return Refusal::kBeyondReach;
  // The power grows with n: bisect between a size too small and one enough.
  int low = kFewestRuns, high = kMostRunsNeeded;
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    (Power(logSd, difference, middle, alpha) >= power ? high : low) = middle;
  }
  return high;
}

}  // namespace kalvor::stats
