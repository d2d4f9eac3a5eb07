// A candidate's series against the baseline's: how much slower or faster,
// how sure, and in plain words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/stats/constants.h"
#include "report/stats/mann_whitney.h"
#include "report/stats/median_ratio.h"

const double kSignificanceLevel = kalvor::stats::kAlpha;

struct Comparison {
  kalvor::stats::RatioInterval ratio;  // candidate / baseline, of the medians
  kalvor::stats::UTestResult test;
  // p below the level and an interval that excludes 1: both must agree.
  bool significant;
};

// Empty when either sample is empty, holds a value that is not finite, or
// has no median above zero.
std::optional<Comparison> Compare(const std::vector<double>& baseline,
                                  const std::vector<double>& candidate);

// The geometric mean of the series' ratios. Its interval is combined on the
// log scale: each series' interval gives a standard error of its log ratio,
// width / (2 * 1.96); the series are measured apart, so the errors add in
// quadrature and the mean of k log ratios has sqrt(sum of squares) / k.
struct CompositeRatio {
  double ratio;
  double low;
  double high;
  int series;  // how many ratios entered
};
// Empty when there are no comparisons.
std::optional<CompositeRatio> Composite(const std::vector<Comparison>& comparisons);

// "B is 1.30x slower than A at rotation, edges (95 % CI 1.21-1.39, p = 0.0004)",
// "B is 1.25x faster than A at ... (95 % CI 1.18-1.33, p = 0.002)": a faster
// candidate's factor and interval are the inverted ratio's. Otherwise
// "no significant difference between B and A at rotation, shaded (ratio 1.02,
// 95 % CI 0.97-1.08, p = 0.41)". Plain ASCII.
std::string VerdictLine(const std::string& candidate, const std::string& baseline,
                        const std::string& series, const Comparison& comparison);

// "Overall, B is 1.20x slower than A (geometric mean of 3 series, 95 % CI
// 1.12-1.29)", or "Overall, no significant difference between B and A
// (geometric mean 1.02 of 3 series, 95 % CI 0.95-1.10)"; the interval decides.
std::string CompositeLine(const std::string& candidate, const std::string& baseline,
                          const CompositeRatio& composite);

// "p = 0.41", "p = 0.0004", "p < 0.0001".
std::string FormatPValue(double p);
