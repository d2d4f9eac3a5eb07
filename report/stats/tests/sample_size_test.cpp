// Power of the two-sided two-sample t test against scipy 1.10, with
// df = 2 n - 2, q = scipy.stats.t.ppf(0.975, df), nc = log(1 + d) / (sd sqrt(2 / n)):
//   power = scipy.stats.nct.sf(q, df, nc) + scipy.stats.nct.cdf(-q, df, nc)
// and the runs needed as the smallest n from 2 up with power >= 0.8.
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
    EXPECT_EQ(RunsNeeded(sd, 0.05).value, std::optional<int>(2)) << "sd " << sd;
  }
}

TEST(RunsNeededTest, MatchesAScipySearch) {
  const struct {
    double sd, difference;
    int runs;
  } cases[] = {
      {0.02, 0.05, 4},  {0.02, 0.10, 3},   {0.10, 0.05, 67}, {0.10, 0.10, 19}, {0.13, 0.05, 113},
      {0.13, 0.10, 31}, {0.21, 0.05, 292}, {0.21, 0.10, 78}, {0.001, 0.05, 2},
  };
  for (const auto& c : cases) {
    const Result<int> runs = RunsNeeded(c.sd, c.difference);
    ASSERT_TRUE(runs) << "refusal " << static_cast<int>(runs.reason);
    EXPECT_EQ(*runs, c.runs) << "sd " << c.sd << ", difference " << c.difference;
  }
}

TEST(RunsNeededTest, RefusesWhatItCannotReckon) {
  EXPECT_EQ(RunsNeeded(2.0, 0.01).reason, Refusal::kBeyondReach);
  EXPECT_EQ(RunsNeeded(0.1, 0.0).reason, Refusal::kBeyondReach) << "no difference to find";
  EXPECT_EQ(RunsNeeded(-0.1, 0.05).reason, Refusal::kNotFinite);
  EXPECT_EQ(RunsNeeded(NAN, 0.05).reason, Refusal::kNotFinite);
  EXPECT_EQ(RunsNeeded(0.1, INFINITY).reason, Refusal::kNotFinite);
}

}  // namespace
