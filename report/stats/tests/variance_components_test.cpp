// The one-way random-effects estimator against scipy 1.10: for the logs of
// each run's measurements, F = scipy.stats.f_oneway(*logs).statistic =
// MSB / MSW; between^2 = max(0, (MSB - MSW) / n0), n0 = (N - sum n_i^2 / N) / (a - 1).
#include "report/stats/variance_components.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kalvor::stats;

namespace {

TEST(VarianceComponentsTest, SplitsUnbalancedRuns) {
  // Runs of 3, 4, 2 and 3: f_oneway F 42.242, MSW 0.00075901, n0 2.9444.
  const Result<VarianceComponents> c = VarianceComponentsOf(
      {{1.00, 1.04, 0.98}, {1.20, 1.18, 1.25, 1.22}, {0.95, 0.97}, {1.10, 1.05, 1.12}});
  ASSERT_TRUE(c) << "refusal " << static_cast<int>(c.reason);
  EXPECT_EQ(c->runs, 4);
  EXPECT_EQ(c->measurements, 12);
  EXPECT_NEAR(c->betweenSd, 0.10310785418164305, 1e-12);
  EXPECT_NEAR(c->withinSd, 0.027550082097226692, 1e-12);
  EXPECT_NEAR(c->intraclass, 0.933363366446898, 1e-12);
  EXPECT_TRUE(RunsMatterMore(*c, 3));
}

TEST(VarianceComponentsTest, TruncatesANegativeRunVarianceAtZero) {
  // F 0.087155 < 1: the runs differ less than their measurements do.
  const Result<VarianceComponents> c =
      VarianceComponentsOf({{1.0, 1.2, 0.9}, {1.1, 0.95, 1.15}, {1.05, 1.0, 1.1}, {}});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->runs, 3) << "a run without a measurement drops out";
  EXPECT_EQ(c->betweenSd, 0.0);
  EXPECT_EQ(c->intraclass, 0.0);
  EXPECT_NEAR(c->withinSd, 0.10559414620389346, 1e-12);
  EXPECT_FALSE(RunsMatterMore(*c, 20));
}

TEST(VarianceComponentsTest, RefusesWhatItCannotSplit) {
  const struct {
    std::vector<std::vector<double>> runs;
    Refusal reason;
  } cases[] = {
      {{{1.0, 1.1}}, Refusal::kTooFewRuns},
      {{{1.0, 1.1}, {}}, Refusal::kTooFewRuns},
      {{{1.0}, {1.1}, {1.2}}, Refusal::kNoWithinRun},
      {{{1.0, 0.0}, {1.1, 1.2}}, Refusal::kNotPositive},
      {{{1.0, NAN}, {1.1, 1.2}}, Refusal::kNotFinite},
      {{{0.5, 0.5}, {0.5, 0.5, 0.5}}, Refusal::kNoSpread},
      {{{1.12, 1.12, 1.12}, {1.12, 1.12}}, Refusal::kNoSpread},
  };
  for (const auto& c : cases) EXPECT_EQ(VarianceComponentsOf(c.runs).reason, c.reason);
}

TEST(VarianceComponentsTest, MoreMeasurementsHelpUntilTheRunEffectDominates) {
  // between 0.05, within 0.10: a run of m measurements leaves within^2 / m,
  // which falls below between^2 = 0.0025 from m = 5 on.
  const VarianceComponents c{10, 50, 0.05, 0.10, 0.2};
  EXPECT_FALSE(RunsMatterMore(c, 4));
  EXPECT_TRUE(RunsMatterMore(c, 5));
}

TEST(VarianceComponentsTest, SpreadOfLogsReadsAsPercent) {
  EXPECT_NEAR(LogSdPercent(std::log(1.21)), 21.0, 1e-12);
  EXPECT_EQ(LogSdPercent(0.0), 0.0);
}

}  // namespace
