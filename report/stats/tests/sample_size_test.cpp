// Power of the two-sided two-sample t test against scipy 1.10, with
// df = 2 n - 2, q = scipy.stats.t.ppf(0.975, df), nc = log(1 + d) / (sd sqrt(2 / n)):
//   power = scipy.stats.nct.sf(q, df, nc) + scipy.stats.nct.cdf(-q, df, nc)
// and the runs needed as the smallest n from 5 up with power >= 0.8; for one
// line of k, 0.05 / k in place of 0.05. The two one-sided tests' power for
// equal labels, margin m, q = scipy.stats.t.ppf(1 - 0.05, df),
// nc = log(1 + m) / (sd sqrt(2 / n)):
//   power = 1 - 2 scipy.stats.nct.cdf(q, df, nc)
#include "report/stats/sample_size.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kalvor::stats;

namespace {

TEST(PowerTest, MatchesTheNoncentralT) {
  EXPECT_NEAR(Power(0.10, 0.05, 20), 0.32445803646268023, 1e-9);
  EXPECT_NEAR(Power(0.13, 0.10, 10), 0.3419513529196348, 1e-9);
  EXPECT_EQ(Power(0.0, 0.05, 2), 1.0) << "without noise any difference shows";
  for (double sd : {1e-5, 1e-7, 1e-12, 1e-300}) {
    EXPECT_EQ(Power(sd, 0.05, 2), 1.0) << "almost no noise: sd " << sd;
    EXPECT_EQ(RunsNeeded(sd, 0.05).value, std::optional<int>(5)) << "sd " << sd;
  }
}

TEST(RunsNeededTest, MatchesAScipySearch) {
  const struct {
    double sd, difference;
    int lines, runs;
  } cases[] = {
      // A single line at 0.05; fewer than five runs are never advised.
      {0.02, 0.05, 1, 5},
      {0.02, 0.10, 1, 5},
      {0.10, 0.05, 1, 67},
      {0.10, 0.10, 1, 19},
      {0.13, 0.05, 1, 113},
      {0.13, 0.10, 1, 31},
      {0.21, 0.05, 1, 292},
      {0.21, 0.10, 1, 78},
      {0.001, 0.05, 1, 5},
      // One line of six or four, at 0.05 / k.
      {0.10, 0.10, 6, 29},
      {0.13, 0.10, 6, 47},
      {0.13, 0.05, 6, 174},
      {0.02, 0.05, 6, 7},
      {0.21, 0.10, 4, 110},
  };
  for (const auto& c : cases) {
    const Result<int> runs = RunsNeeded(c.sd, c.difference, 0.05 / c.lines);
    ASSERT_TRUE(runs) << "refusal " << static_cast<int>(runs.reason);
    EXPECT_EQ(*runs, c.runs) << "sd " << c.sd << ", difference " << c.difference << ", lines "
                             << c.lines;
  }
}

TEST(RunsNeededTest, RefusesWhatItCannotReckon) {
  EXPECT_EQ(RunsNeeded(2.0, 0.01).reason, Refusal::kBeyondReach);
  EXPECT_EQ(RunsNeeded(0.1, 0.0).reason, Refusal::kBeyondReach) << "no difference to find";
  EXPECT_EQ(RunsNeeded(-0.1, 0.05).reason, Refusal::kNotFinite);
  EXPECT_EQ(RunsNeeded(NAN, 0.05).reason, Refusal::kNotFinite);
  EXPECT_EQ(RunsNeeded(0.1, INFINITY).reason, Refusal::kNotFinite);
}

TEST(EquivalenceRunsNeededTest, MatchesAScipySearch) {
  EXPECT_NEAR(EquivalencePower(0.05, 0.05, 10), 0.350158865623311, 1e-9);
  const struct {
    double sd, margin;
    int runs;
  } cases[] = {
      {0.02, 0.05, 5}, {0.05, 0.05, 19}, {0.10, 0.05, 73}, {0.10, 0.10, 20}, {0.005, 0.05, 5},
  };
  for (const auto& c : cases) {
    const Result<int> runs = EquivalenceRunsNeeded(c.sd, c.margin);
    ASSERT_TRUE(runs) << "refusal " << static_cast<int>(runs.reason);
    EXPECT_EQ(*runs, c.runs) << "sd " << c.sd << ", margin " << c.margin;
  }
  EXPECT_EQ(EquivalenceRunsNeeded(2.0, 0.01).reason, Refusal::kBeyondReach);
  EXPECT_EQ(EquivalenceRunsNeeded(-0.1, 0.05).reason, Refusal::kNotFinite);
}

}  // namespace
