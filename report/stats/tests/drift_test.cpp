// Spearman's rank correlation with run order against scipy 1.10:
//   scipy.stats.spearmanr(range(1, n + 1), values) for the t approximation,
//   scipy.stats.permutation_test((values,), lambda x: spearmanr(range(1, n + 1), x).statistic,
//       permutation_type='pairings', alternative='two-sided').pvalue for the exact p;
// the change is numpy.expm1(numpy.polyfit(range(1, n + 1), numpy.log(values), 1)[0] * (n - 1)).
#include "report/stats/drift.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kalvor::stats;

namespace {

TEST(DriftTest, MatchesScipy) {
  const struct {
    std::vector<double> values;
    double rho, p;
    bool trend;
  } cases[] = {
      // 12 runs slowing down: spearmanr 0.93007, p 1.1702e-05 (t approximation).
      {{1.00, 1.03, 0.99, 1.05, 1.08, 1.04, 1.10, 1.12, 1.09, 1.15, 1.13, 1.18},
       0.9300699300699302,
       1.170222792865967e-05,
       true},
      // 9 runs, the most that get the exact p: rho 0.71667, p 0.036866 from all
      // 9! orderings, counted in Python (the t approximation says 0.0298).
      {{1.0, 1.3, 1.1, 1.2, 1.5, 1.25, 1.4, 1.6, 1.35},
       0.7166666666666667,
       0.03686618165784832,
       true},
      // 6 runs: rho 0.88571; exact p 0.033333 (the t approximation says 0.018846).
      {{1.0, 1.2, 1.1, 1.3, 1.25, 1.4}, 0.8857142857142858, 0.03333333333333333, true},
      // 3 runs in perfect order: one ordering in three is as extreme.
      {{1.0, 1.1, 1.2}, 1.0, 0.3333333333333333, false},
      // Ties take their mean rank: rho 0.52705, exact p 0.46667.
      {{1.0, 1.1, 1.1, 1.0, 1.3}, 0.5270462766947299, 0.4666666666666667, false},
  };
  for (const auto& c : cases) {
    const Result<Drift> drift = DriftOf(c.values);
    ASSERT_TRUE(drift) << "refusal " << static_cast<int>(drift.reason);
    EXPECT_NEAR(drift->rho, c.rho, 1e-12) << c.values.size() << " runs";
    EXPECT_NEAR(drift->p, c.p, 1e-9) << c.values.size() << " runs";
    EXPECT_EQ(drift->trend, c.trend) << c.values.size() << " runs";
  }
}

TEST(DriftTest, SizesTheChangeAlongTheLogLine) {
  const Result<Drift> drift =
      DriftOf({1.00, 1.03, 0.99, 1.05, 1.08, 1.04, 1.10, 1.12, 1.09, 1.15, 1.13, 1.18});
  ASSERT_TRUE(drift);
  EXPECT_NEAR(drift->change, 0.16879942400232456, 1e-12);
  const Result<Drift> faster = DriftOf({2.0, 1.0, 0.5});
  ASSERT_TRUE(faster);
  EXPECT_NEAR(faster->change, -0.75, 1e-12);
}

TEST(DriftTest, RefusesWhatHasNoOrder) {
  const struct {
    std::vector<double> values;
    Refusal reason;
  } cases[] = {
      {{1.0, 1.1}, Refusal::kTooFewRuns},
      {{1.0, 1.0, 1.0, 1.0}, Refusal::kNoSpread},
      {{1.0, 0.0, 1.2}, Refusal::kNotPositive},
      {{1.0, INFINITY, 1.2}, Refusal::kNotFinite},
  };
  for (const auto& c : cases) EXPECT_EQ(DriftOf(c.values).reason, c.reason);
}

}  // namespace
