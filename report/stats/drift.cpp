#include "report/stats/drift.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <numeric>

#include "report/stats/boost_policy.h"
#include "report/stats/constants.h"
#include "report/stats/moments.h"

namespace kalvor::stats {
namespace {

// Ranks from 1 with ties given their mean rank.
std::vector<double> Ranks(const std::vector<double>& values) {
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  std::vector<double> ranks(values.size());
  for (size_t start = 0; start < order.size();) {
    size_t end = start;
    while (end < order.size() && values[order[end]] == values[order[start]]) ++end;
    for (size_t i = start; i < end; ++i) ranks[order[i]] = (start + 1 + end) / 2.0;
    start = end;
  }
  return ranks;
}

// Pearson's correlation and the least-squares slope of y on x.
struct Line {
  double correlation, slope;
};
Line Fit(const std::vector<double>& x, const std::vector<double>& y) {
  const double mx = MomentsOf(x).mean, my = MomentsOf(y).mean;
  double sxy = 0.0, sxx = 0.0, syy = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return {sxy / std::sqrt(sxx * syy), sxy / sxx};
}

// The share of orderings of the ranks whose rank correlation with the order
// is at least as far from 0 as the observed one: sum (i - mean i) rank_i
// measures it, since the ranks' spread is the same in every ordering.
double ExactP(std::vector<double> ranks) {
  const double middle = (ranks.size() + 1) / 2.0;
  const auto association = [&](const std::vector<double>& r) {
    double sum = 0.0;
    for (size_t i = 0; i < r.size(); ++i) sum += (i + 1 - middle) * r[i];
    return std::abs(sum);
  };
  // A margin for the rounding of sums of halves.
  const double observed = association(ranks) - 1e-9;
  std::sort(ranks.begin(), ranks.end());
  long long atLeast = 0, orderings = 0;
  do {
    ++orderings;
    if (association(ranks) >= observed) ++atLeast;
  } while (std::next_permutation(ranks.begin(), ranks.end()));
  return double(atLeast) / double(orderings);
}

}  // namespace

Result<Drift> DriftOf(const std::vector<double>& values) {
  if (int(values.size()) < kFewestRunsForDrift) return Refusal::kTooFewRuns;
  std::vector<double> logs, order;
  for (double value : values) {
    if (!std::isfinite(value)) return Refusal::kNotFinite;
    if (!(value > 0)) return Refusal::kNotPositive;
    logs.push_back(std::log(value));
    order.push_back(double(order.size() + 1));
  }
  if (std::all_of(values.begin(), values.end(), [&](double v) { return v == values.front(); })) {
    return Refusal::kNoSpread;
  }
  const double n = double(values.size());
  const std::vector<double> ranks = Ranks(values);
  const double rho = std::clamp(Fit(order, ranks).correlation, -1.0, 1.0);
  Drift drift{};
  drift.rho = rho;
  if (int(values.size()) <= kExactDriftRuns) {
    drift.p = ExactP(ranks);
  } else if (std::abs(rho) >= 1.0) {
    drift.p = 0.0;  // a perfect order: t is infinite
  } else {
    const double t = rho * std::sqrt((n - 2) / (1 - rho * rho));
    const boost::math::students_t_distribution<double, QuietPolicy> distribution(n - 2);
    drift.p =
        std::min(1.0, 2 * boost::math::cdf(boost::math::complement(distribution, std::abs(t))));
  }
  drift.change = std::expm1(Fit(order, logs).slope * (n - 1));
  drift.trend = drift.p < kAlpha;
  return drift;
}

}  // namespace kalvor::stats
