#include "report/stats/change_point.h"

#include <algorithm>
#include <array>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <vector>

#include "report/stats/boost_policy.h"

namespace kalvor::stats {
namespace {

// The consistency factor of the median absolute deviation for normal data.
constexpr double kMadToSd = 1.4826;
constexpr double kZ975 = 1.959963984540054;
constexpr double kZPower80 = 0.8416212335729143;
constexpr double kHighestAutocorrelation = 0.9;
// Runs beyond this many robust sds of the median count as at that reach in
// the scale, and the scale is as precise as the sd of this share of them.
constexpr double kScaleReach = 3.0;
constexpr double kScaleEfficiency = 0.9;

// The |z| limit for a scale with df degrees of freedom: the t quantile of
// the normal tail at threshold; df is taken whole, downwards.
class ZLimits {
 public:
  explicit ZLimits(double threshold) {
    const boost::math::normal_distribution<double, QuietPolicy> normal;
    const double tail = boost::math::cdf(boost::math::complement(normal, threshold));
    for (int df = 1; df <= kStepScaleRuns; ++df) {
      const boost::math::students_t_distribution<double, QuietPolicy> t(df);
      m_limit[df] = std::isfinite(threshold)
                        ? boost::math::quantile(boost::math::complement(t, tail))
                        : threshold;
    }
    m_limit[0] = m_limit[1];
  }
  double operator()(double df) const {
    return m_limit[std::clamp(int(df), 1, kStepScaleRuns)];
  }

 private:
  std::array<double, kStepScaleRuns + 1> m_limit{};
};

// How much a mean of m values of an AR(1) series with lag-1 correlation rho
// varies more than a mean of m independent ones:
// 1 + 2 sum_{j=1}^{m-1} (1 - j / m) rho^j, summed in closed form.
double Widening(int m, double rho) {
  if (m < 2 || rho <= 0) return 1;
  const double tail = std::pow(rho, m - 1);
  const double powers = rho * (1 - tail) / (1 - rho);
  const double weighted = rho * (1 - m * tail + (m - 1) * tail * rho) / ((1 - rho) * (1 - rho));
  return 1 + 2 * (powers - weighted / m);
}

// Widening(m, rho) / m for every m up to the baseline's length, by running
// sums, for the many lengths one step of the scan weighs.
class CMeanVariances {
  static_assert(kStepLongestRecent <= kStepBaselineRuns, "recent stretches index the table too");

 public:
  void Set(double rho) {
    double power = 1, powers = 0, weighted = 0;
    m_share[0] = 0;
    for (int m = 1; m <= kStepBaselineRuns; ++m) {
      m_share[m] = (1 + 2 * (powers - weighted / m)) / m;
      power *= rho;
      powers += power;
      weighted += m * power;
    }
  }
  double operator[](int m) const { return m_share[m]; }

 private:
  std::array<double, kStepBaselineRuns + 1> m_share{};
};

// Running sums of a series, for the mean and the lag-1 autocorrelation of
// any stretch of it in constant time.
class RunningSums {
 public:
  explicit RunningSums(const std::vector<double>& values)
      : m_sum(values.size() + 1), m_squares(values.size() + 1), m_products(values.size() + 1) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      m_sum[i + 1] = m_sum[i] + values[i];
      m_squares[i + 1] = m_squares[i] + values[i] * values[i];
      m_products[i + 1] = m_products[i] + (i + 1 < values.size() ? values[i] * values[i + 1] : 0);
    }
  }
  double Mean(int first, int last) const { return (m_sum[last] - m_sum[first]) / (last - first); }
  // Lag-1 autocorrelation of [first, last), taken high, in [0, 0.9].
  double Autocorrelation(int first, int last) const {
    const int n = last - first;
    if (n < 3) return 0;
    const double mean = Mean(first, last);
    const double squares = m_squares[last] - m_squares[first] - n * mean * mean;
    const double pairs = m_products[last - 1] - m_products[first];
    const double inner = (m_sum[last - 1] - m_sum[first]) + (m_sum[last] - m_sum[first + 1]);
    const double products = pairs - mean * inner + (n - 1) * mean * mean;
    if (!(squares > 0)) return 0;
    // One standard error above the estimate, which is noisy and low on few runs.
    const double estimate = std::clamp(products / squares, -1.0, 1.0);
    const double bound = estimate + std::sqrt((1 - estimate * estimate) / n);
    return std::clamp(bound, 0.0, kHighestAutocorrelation);
  }

 private:
  std::vector<double> m_sum, m_squares, m_products;
};

struct Spread {
  double center;  // the median
  double scale;   // the sd with runs beyond kScaleReach robust sds pulled in
};

// The runs of a stretch that slides forward, kept sorted, so that each
// step of the scan costs a pass over them rather than two selections.
// Near the sd's precision on normal runs, and a single spike moves it little.
class CSlidingSpread {
 public:
  explicit CSlidingSpread(const std::vector<double>& logs) : m_logs(logs) {}
  // Makes the stretch [first, last); both ends only move forward, unless
  // first moves back, which starts it afresh.
  void Cover(int first, int last) {
    if (first < m_first || first >= m_last) {
      m_sorted.clear();
      m_first = m_last = first;
    }
    for (; m_first < first; ++m_first) {
      m_sorted.erase(std::lower_bound(m_sorted.begin(), m_sorted.end(), m_logs[m_first]));
    }
    for (; m_last < last; ++m_last) {
      m_sorted.insert(std::upper_bound(m_sorted.begin(), m_sorted.end(), m_logs[m_last]),
                      m_logs[m_last]);
    }
  }
  Spread Of() const {
    const std::size_t n = m_sorted.size();
    const double median = MedianOfSorted(m_sorted);
    // The deviations from the median in order: walk outwards from it.
    m_deviations.clear();
    std::size_t up = std::size_t(std::upper_bound(m_sorted.begin(), m_sorted.end(), median) -
                                 m_sorted.begin());
    std::size_t down = up;
    while (m_deviations.size() < n) {
      const bool takeUp =
          down == 0 || (up < n && m_sorted[up] - median <= median - m_sorted[down - 1]);
      m_deviations.push_back(takeUp ? m_sorted[up++] - median : median - m_sorted[--down]);
    }
    const double reach = kScaleReach * kMadToSd * MedianOfSorted(m_deviations);
    double sum = 0, squares = 0;
    for (double value : m_sorted) {
      const double d = (reach > 0 ? std::clamp(value, median - reach, median + reach) : value) -
                       median;
      sum += d;
      squares += d * d;
    }
    const double mean = sum / double(n);
    const double variance = n > 1 ? std::max(0.0, (squares - n * mean * mean) / double(n - 1)) : 0;
    return {median, std::sqrt(variance)};
  }

 private:
  static double MedianOfSorted(const std::vector<double>& sorted) {
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  const std::vector<double>& m_logs;
  int m_first = 0, m_last = 0;
  std::vector<double> m_sorted;              // logs[m_first, m_last), ascending
  mutable std::vector<double> m_deviations;  // scratch of Of()
};

}  // namespace

StepScan FindSteps(const std::vector<double>& logs, double threshold) {
  StepScan scan;
  const int n = int(logs.size());
  if (n < kStepFewestBaseline + kStepShortestRecent) {
    scan.tooFewRuns = true;
    return scan;
  }
  const RunningSums sums(logs);
  CSlidingSpread window(logs);
  CMeanVariances variances;
  // The table costs as much as a long scan: the default one is made once.
  static const ZLimits kDefaultLimits(kStepThreshold);
  const ZLimits limits = threshold == kStepThreshold ? kDefaultLimits : ZLimits(threshold);

  int start = 0;  // the first run of the current stretch without a step
  for (int t = start + kStepFewestBaseline + kStepShortestRecent - 1; t < n; ++t) {
    // The scale and correlation come from the runs before the longest window
    // where there are enough, so that a step in the recent runs, which would
    // read as spread and as correlation, stays out of them.
    const int reference = std::min(t - kStepShortestRecent + 1,
                                   std::max(start + kStepFewestBaseline, t - kStepLongestRecent + 1));
    const int scaleFirst = std::max(start, reference - kStepScaleRuns);
    window.Cover(scaleFirst, reference);
    const Spread spread = window.Of();
    const double sigma = spread.scale;
    if (!(sigma > 0)) continue;
    const double rho = sums.Autocorrelation(start, reference);
    scan.autocorrelation = rho;
    variances.Set(rho);
    // The recent runs enter the decision pulled in to the scale's reach, so
    // that one spike is not taken for a step; the size is of the runs as read.
    const double reach = kScaleReach * sigma;
    Step best{};
    double bestError = 0, pulledSum = 0;
    for (int k = 1; k <= kStepLongestRecent && t - k + 1 > start; ++k) {
      pulledSum += std::clamp(logs[t - k + 1], spread.center - reach, spread.center + reach);
      if (k < kStepShortestRecent) continue;
      const int recentFirst = t - k + 1;
      const int baseFirst = std::max(start, recentFirst - kStepBaselineRuns);
      const int base = recentFirst - baseFirst;
      if (base < kStepFewestBaseline) break;
      const double before = sums.Mean(baseFirst, recentFirst);
      const double error = sigma * std::sqrt(variances[k] + variances[base]);
      const double z = (pulledSum / k - before) / error;
      if (std::abs(z) > std::abs(best.z)) {
        best = {recentFirst, t, std::exp(sums.Mean(recentFirst, t + 1) - before), 0, 0, z};
        bestError = error;
      }
    }
    // Correlated runs hold fewer independent ones for the scale.
    const double limit = limits(kScaleEfficiency * (reference - scaleFirst - 1) * (1 - rho) /
                                (1 + rho));
    scan.largestExcess = std::max(scan.largestExcess, std::abs(best.z) / limit);
    if (std::abs(best.z) > limit) {
      const double difference = std::log(best.ratio);
      best.low = std::exp(difference - kZ975 * bestError);
      best.high = std::exp(difference + kZ975 * bestError);
      scan.steps.push_back(best);
      start = best.first;
      t = start + kStepFewestBaseline + kStepShortestRecent - 2;
    }
  }
  return scan;
}

RunsToFind RunsToFindStep(double relative, double sd, double autocorrelation) {
  const double size = std::abs(std::log1p(relative));
  const double rho = std::clamp(autocorrelation, 0.0, kHighestAutocorrelation);
  const double needed = kStepThreshold + kZPower80;
  // A long run of recent values against a full baseline; the widening of a
  // mean grows with its length, so the search goes on until it is met.
  for (int k = kStepShortestRecent; k <= 100000; ++k) {
    const double error = sd * std::sqrt(Widening(k, rho) / k +
                                        Widening(kStepBaselineRuns, rho) / kStepBaselineRuns);
    if (size >= needed * error) {
      RunsToFind result{std::nullopt, k};
      if (k <= kStepLongestRecent) result.runs = k;
      return result;
    }
  }
  return {std::nullopt, 100000};
}

}  // namespace kalvor::stats
