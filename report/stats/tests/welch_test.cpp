// Welch's t on the logs of run values against scipy 1.10 (Debian
// python3-scipy), with a = the baseline's values and b = the candidate's:
//   r = scipy.stats.ttest_ind(numpy.log(b), numpy.log(a), equal_var=False)
//   df = Welch-Satterthwaite of the two log samples
//   d = mean(log b) - mean(log a); q = scipy.stats.t.ppf(1 - 0.05 / (2 k), df)
//   interval exp(d -+ q se), se = sqrt(var(log a) / na + var(log b) / nb)
#include "report/stats/welch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kalvor::stats;

namespace {

struct WelchCase {
  const char* name;
  std::vector<double> baseline, candidate;
  int family;
  double ratio, low, high, t, df, p;
  bool different;
};

const WelchCase kWelchCases[] = {
    // 5 runs against 4, clearly slower: t 4.6647, p 0.0023672, df 6.9263.
    {"slower",
     {1.21, 1.35, 1.18, 1.40, 1.27},
     {1.52, 1.61, 1.48, 1.70},
     1,
     1.2312845913999315,
     1.1077833062611293,
     1.3685544243627794,
     4.664671312668079,
     6.926328008604136,
     0.0023671942862431403,
     true},
    // The same pair as one line of three: q = scipy.stats.t.ppf(1 - 0.05 / 6, df).
    {"slower, one of three",
     {1.21, 1.35, 1.18, 1.40, 1.27},
     {1.52, 1.61, 1.48, 1.70},
     3,
     1.2312845913999315,
     1.0704956329795037,
     1.4162241286302604,
     4.664671312668079,
     6.926328008604136,
     0.0023671942862431403,
     true},
    // Six against six, alike: t 0.52723, p 0.61089, df 8.9226.
    {"alike",
     {1.00, 1.10, 0.95, 1.05, 1.02, 0.98},
     {1.03, 1.08, 0.99, 1.01, 1.07, 1.00},
     1,
     1.0137049835048861,
     0.9561227272998998,
     1.074755116934191,
     0.5272333311279065,
     8.922557687559399,
     0.6108877434058662,
     false},
    // A baseline without spread: the candidate's variance alone, df 2;
    // t 4.0765, p 0.055238, and an interval that holds 1.
    {"tied baseline",
     {2.0, 2.0, 2.0},
     {2.2, 2.5, 2.3},
     1,
     1.1650203536756027,
     0.9915609668126015,
     1.368823975434828,
     4.07646614757152,
     2.0,
     0.05523832056177662,
     false},
};

class WelchRatioTest : public testing::TestWithParam<WelchCase> {};

TEST_P(WelchRatioTest, MatchesScipy) {
  const WelchCase& c = GetParam();
  const Result<RatioTest> test = WelchRatio(c.baseline, c.candidate, c.family);
  ASSERT_TRUE(test) << "refusal " << static_cast<int>(test.reason);
  EXPECT_NEAR(test->ratio, c.ratio, 1e-12);
  EXPECT_NEAR(test->low, c.low, 1e-9);
  EXPECT_NEAR(test->high, c.high, 1e-9);
  EXPECT_NEAR(test->t, c.t, 1e-9);
  EXPECT_NEAR(test->degreesOfFreedom, c.df, 1e-9);
  EXPECT_NEAR(test->p, c.p, 1e-9);
  EXPECT_NEAR(test->adjustedP, std::min(1.0, c.p * c.family), 1e-9);
  EXPECT_NEAR(test->confidence, 1 - 0.05 / c.family, 1e-15);
  EXPECT_EQ(test->different, c.different);
  EXPECT_EQ(test->baselineRuns, int(c.baseline.size()));
  EXPECT_EQ(test->candidateRuns, int(c.candidate.size()));
  // Half the log interval's width, as a fraction.
  EXPECT_NEAR(test->resolvable, std::expm1((std::log(c.high) - std::log(c.low)) / 2), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, WelchRatioTest, testing::ValuesIn(kWelchCases),
                         [](const testing::TestParamInfo<WelchCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST(WelchRatioTest, PoolsTheSpreadOfBothSides) {
  // numpy.sqrt((4 * numpy.var(log a, ddof=1) + 3 * numpy.var(log b, ddof=1)) / 7)
  const Result<RatioTest> test =
      WelchRatio({1.21, 1.35, 1.18, 1.40, 1.27}, {1.52, 1.61, 1.48, 1.70});
  ASSERT_TRUE(test);
  EXPECT_NEAR(test->pooledSd, 0.06777617345410276, 1e-12);
}

TEST(WelchRatioTest, RefusesWhatHasNoLogOrNoNoise) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    std::vector<double> baseline, candidate;
    Refusal reason;
  } cases[] = {
      {{1.0}, {1.0, 1.1}, Refusal::kTooFewRuns},
      {{1.0, 1.1}, {}, Refusal::kTooFewRuns},
      {{0.0, 0.0010, 0.0020}, {1.0, 1.1}, Refusal::kNotPositive},
      {{1.0, 1.1}, {1.0, -0.5}, Refusal::kNotPositive},
      {{1.0, nan}, {1.0, 1.1}, Refusal::kNotFinite},
      {{1.0, 1.1}, {infinity, 1.0}, Refusal::kNotFinite},
      // Three tied runs against three: no noise to weigh the difference by.
      {{1.0, 1.0, 1.0}, {1.12, 1.12, 1.12}, Refusal::kNoSpread},
  };
  for (const auto& c : cases) {
    const Result<RatioTest> test = WelchRatio(c.baseline, c.candidate);
    EXPECT_FALSE(test);
    EXPECT_EQ(test.reason, c.reason) << "refusal " << static_cast<int>(test.reason);
  }
}

TEST(WelchRatioTest, ConstantReadingsHaveTheTimersNoise) {
  // Logs with each variance at least (step / mean)^2 / 12:
  // scipy.stats.ttest_ind_from_stats(log 1.012, s, 5, 0, s0, 5, equal_var=False).
  const Result<RatioTest> test =
      WelchRatio(std::vector<double>(5, 1.0), std::vector<double>(5, 1.012), 1, 0.001);
  ASSERT_TRUE(test) << "refusal " << static_cast<int>(test.reason);
  EXPECT_NEAR(test->ratio, 1.012, 1e-12);
  EXPECT_NEAR(test->low, 1.0115765276748545, 1e-12);
  EXPECT_NEAR(test->high, 1.0124236496017085, 1e-12);
  EXPECT_NEAR(test->t, 65.72397925724125, 1e-8);
  EXPECT_NEAR(test->degreesOfFreedom, 7.998861943470064, 1e-9);
  EXPECT_NEAR(test->p, 3.205323268255868e-12, 1e-18);
  EXPECT_TRUE(test->different);
}

TEST(WelchRatioTest, LogsCompareAsTheirValues) {
  // Scores are logs already: comparing them is comparing the values.
  const std::vector<double> a = {1.21, 1.35, 1.18, 1.40, 1.27}, b = {1.52, 1.61, 1.48, 1.70};
  std::vector<double> la, lb;
  for (double v : a) la.push_back(std::log(v));
  for (double v : b) lb.push_back(std::log(v));
  const Result<RatioTest> fromLogs = WelchRatioOfLogs(la, lb);
  ASSERT_TRUE(fromLogs);
  EXPECT_NEAR(fromLogs->ratio, 1.2312845913999315, 1e-12);
  EXPECT_NEAR(fromLogs->p, 0.0023671942862431403, 1e-9);
}

}  // namespace
