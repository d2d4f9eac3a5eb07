// The random-effects pooling against statsmodels 0.13 (Debian
// python3-statsmodels) and scipy 1.10, y = the machines' log ratios, v their
// variances:
//   r = statsmodels.stats.meta_analysis.combine_effects(y, v, method_re="dl", use_t=True)
//   tau = sqrt(r.tau2); mean = r.mean_effect_re; the interval is
//   r.conf_int(use_t=True)[1] (random effects, t with k - 1 df) where the
//   Hartung-Knapp scale is below 1, and [3] (Hartung-Knapp) where it is above.
// Where the moment estimate of tau^2 is negative, this statsmodels keeps it
// negative; the pooling truncates it at 0, and that case's figures are the
// fixed-effect mean and sd with scipy.stats.t.ppf(0.975, k - 1).
#include "report/stats/random_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kalvor::stats;

namespace {

struct PoolCase {
  const char* name;
  std::vector<double> logRatios, variances;
  double ratio, low, high, p, tau, q;
};

const PoolCase kPoolCases[] = {
    // Hartung-Knapp scale 0.988: the model's own variance holds.
    {"spread, scale floored",
     {0.10, 0.02, 0.15, -0.03, 0.08},
     {0.0009, 0.0016, 0.0025, 0.0012, 0.0020},
     1.0625313265527054, 0.9740003401648712, 1.1591092665478417, 0.1249913923433479,
     0.0577324278652688, 12.941459834534298},
    // Scale above 1: the Hartung-Knapp interval, r.sd_eff_w_re_hksj 0.0407912.
    {"spread, Hartung-Knapp",
     {0.062, -0.042, 0.016, 0.16},
     {0.0008, 0.002, 0.0005, 0.0015},
     1.0507460524600287, 0.92282535, 1.19639893, 0.311761581493779,
     std::sqrt(0.003880503144654088), 14.641509433962266},
    // Q below k - 1: no spread between machines, tau 0.
    {"no spread between machines",
     {0.051, 0.049, 0.050},
     {0.0004, 0.0005, 0.0006},
     1.0513563380287234, 0.9953009253705875, 1.110568795162734, 0.05899179123053433, 0.0,
     0.004459459459459435},
};

TEST(PoolRandomEffectsTest, MatchesTheReferenceFits) {
  for (const PoolCase& c : kPoolCases) {
    std::vector<MachineEffect> machines;
    for (std::size_t i = 0; i < c.logRatios.size(); ++i) {
      machines.push_back({c.logRatios[i], c.variances[i]});
    }
    const Result<PooledEffect> pooled = PoolRandomEffects(machines);
    ASSERT_TRUE(pooled) << c.name;
    EXPECT_NEAR(pooled->ratio, c.ratio, 1e-9) << c.name;
    EXPECT_NEAR(pooled->low, c.low, 1e-7) << c.name;
    EXPECT_NEAR(pooled->high, c.high, 1e-7) << c.name;
    EXPECT_NEAR(pooled->p, c.p, 1e-7) << c.name;
    EXPECT_NEAR(pooled->tau, c.tau, 1e-9) << c.name;
    EXPECT_NEAR(pooled->heterogeneity, c.q, 1e-9) << c.name;
    EXPECT_EQ(pooled->machines, int(machines.size())) << c.name;
    EXPECT_EQ(pooled->different, pooled->low > 1 || pooled->high < 1) << c.name;
  }
}

TEST(PoolRandomEffectsTest, NamesOnlyTheMachineBeyondTheSpread) {
  // Nine machines about 5 % slower and one 49 % slower: its residual z is
  // 2.8459 against the Bonferroni limit 2.8070, every other one's about -0.32.
  std::vector<MachineEffect> machines;
  for (double y : {0.05, 0.052, 0.048, 0.051, 0.049, 0.050, 0.051, 0.049, 0.050, 0.40}) {
    machines.push_back({y, 0.0001});
  }
  const Result<PooledEffect> pooled = PoolRandomEffects(machines);
  ASSERT_TRUE(pooled);
  EXPECT_NEAR(std::log(pooled->ratio), 0.085, 1e-12);
  const std::vector<bool> expected = {false, false, false, false, false,
                                      false, false, false, false, true};
  EXPECT_EQ(pooled->outlying, expected);
}

TEST(PoolRandomEffectsTest, RefusesWhatCannotBePooled) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<MachineEffect> machines;
    Refusal reason;
  } cases[] = {
      {"no machine", {}, Refusal::kTooFewRuns},
      {"one machine", {{0.1, 0.01}}, Refusal::kTooFewRuns},
      {"not a number", {{0.1, 0.01}, {nan, 0.01}}, Refusal::kNotFinite},
      {"negative variance", {{0.1, 0.01}, {0.2, -0.01}}, Refusal::kNotFinite},
      {"no variance", {{0.1, 0.01}, {0.2, 0.0}}, Refusal::kNoSpread},
  };
  for (const auto& c : cases) {
    const Result<PooledEffect> pooled = PoolRandomEffects(c.machines);
    EXPECT_FALSE(pooled) << c.name;
    EXPECT_EQ(pooled.reason, c.reason) << c.name;
  }
}

}  // namespace
