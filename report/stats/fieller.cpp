#include "report/stats/fieller.h"

#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kalvor::stats {
namespace {

// The theta in [low, high] where f changes sign, f(low) > 0 >= f(high), to
// all but the last few bits.
template <class F>
double Crossing(const F& f, double low, double high) {
  std::uintmax_t iterations = 100;
  const std::pair<double, double> bracket = boost::math::tools::toms748_solve(
      f, low, high, boost::math::tools::eps_tolerance<double>(48), iterations);
  return bracket.first + (bracket.second - bracket.first) / 2;
}

}  // namespace

RatioBounds FiellerBounds(const WelchParts& parts, double level) {
  const double tail = 1 - (1 - level) / 2;
  const auto critical = [&](double theta) {
    return TQuantile(parts.DegreesOfFreedomAt(theta), tail);
  };
  const double infinity = std::numeric_limits<double>::infinity();
  const double estimate =
      parts.baselineMean > 0 ? parts.candidateMean / parts.baselineMean : infinity;
  // Past a ratio of 2^64 times the estimate (or 1) the bound is taken as open.
  const double farthest = std::ldexp(std::max(estimate == infinity ? 1.0 : estimate, 1.0), 64);
  RatioBounds bounds{0, infinity};

  // Below: ratios too small to hold, where t is still above the critical value.
  const auto aboveLow = [&](double theta) { return parts.TAt(theta) - critical(theta); };
  if (aboveLow(0) > 0) {
    double high = estimate == infinity ? 1.0 : estimate;
    while (aboveLow(high) > 0 && high < farthest) high *= 2;
    if (aboveLow(high) <= 0) bounds.low = Crossing(aboveLow, 0, high);
  }
  // Above: the first ratio where t falls below minus the critical value.
  if (estimate != infinity) {
    const auto aboveHigh = [&](double theta) { return parts.TAt(theta) + critical(theta); };
    double high = std::max(estimate, 1.0);
    while (aboveHigh(high) > 0 && high < farthest) high *= 2;
    if (aboveHigh(high) <= 0) bounds.high = Crossing(aboveHigh, estimate, high);
  }
  return bounds;
}

}  // namespace kalvor::stats
