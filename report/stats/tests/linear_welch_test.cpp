// Welch's t on run values against scipy 1.10 (Debian python3-scipy), with
// a = the baseline's values, b = the candidate's, each variance at least
// step^2 / 12 (sa, sb the sds so floored):
//   r = scipy.stats.ttest_ind_from_stats(mean(b), sb, nb, mean(a), sa, na, equal_var=False)
//   (= scipy.stats.ttest_ind(b, a, equal_var=False) where no floor applies)
//   q = scipy.stats.t.ppf(1 - 0.05 / (2 k), df), interval d -+ q se
// and the ratio's interval by scipy.optimize.brentq on the theta where
//   ttest_ind_from_stats(mean(b), sb, nb, theta mean(a), theta sa, na, equal_var=False).pvalue
// equals 0.05 / k.
#include "report/stats/linear_welch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kalvor::stats;

namespace {

const double kInfinity = std::numeric_limits<double>::infinity();

struct DifferenceCase {
  const char* name;
  std::vector<double> baseline, candidate;
  int family;
  double step;
  double difference, low, high, t, df, p, ratio, ratioLow, ratioHigh, relativeSd;
  bool different;
};

const DifferenceCase kDifferenceCases[] = {
    // A zoom in 1 ms steps with one run read as 0, three times slower, one of six lines.
    {"zero run value",
     {0.005, 0.004, 0.005, 0.006, 0.0, 0.005, 0.004, 0.005, 0.006, 0.005},
     {0.015, 0.014, 0.016, 0.015, 0.015, 0.016, 0.014, 0.015, 0.017, 0.015},
     6, 0.001,
     0.010700000000000001, 0.008805974385808057, 0.012594025614191946, 17.383124590471624,
     13.769937237667929, 9.221656045600939e-11, 3.377777777777778, 2.4026247360901642,
     5.6825371293801075, 0.1397348414352797, true},
    // Every run the same on each side, 1 ms apart: the floor alone is the noise.
    {"constant labels 1 ms apart",
     std::vector<double>(10, 0.004), std::vector<double>(10, 0.005),
     6, 0.001,
     0.0009999999999999983, 0.0006175126195463581, 0.0013824873804536386, 7.745966692414821,
     18.0, 3.868466858648068e-07, 1.25, 1.1468832528398174, 1.3657318678523405,
     0.0641500299099584, true},
    {"constant labels, twice",
     std::vector<double>(10, 0.004), std::vector<double>(10, 0.008),
     1, 0.001,
     0.004000000000000001, 0.0037287721308822226, 0.004271227869117779, 30.983866769659347,
     18.0, 4.5321616560288707e-17, 2.0, 1.894875311159764, 2.115523295377055,
     0.048112522432468795, true},
    // Readings in 15.625 ms steps, mostly 0 for the baseline: the ratio is open above.
    {"coarse ticks",
     {0, 0, 0.015625, 0, 0, 0.015625, 0, 0, 0, 0},
     {0.015625, 0.015625, 0, 0.015625, 0.03125, 0.015625, 0, 0.015625, 0.015625, 0.015625},
     1, 0.015625,
     0.0109375, 0.0035530223277269665, 0.018321977672273032, 3.1304951684997055,
     16.613491340018236, 0.006226071208783261, 4.5, 1.583488892020367, kInfinity,
     0.909090909090909, true},
    // The candidate reads almost nothing: the ratio is open below.
    {"faster to zero",
     {0.004, 0.005, 0.003, 0.004, 0.005}, {0, 0, 0.001, 0, 0},
     1, 0.001,
     -0.004000000000000001, -0.00503349440607127, -0.002966505593928732, -9.428090415820636,
     6.11320754716981, 7.246157199490173e-05, 0.047619047619047616, 0.0, 0.17762894834313137,
     0.30491836056815314, true},
    // A baseline of zeros: no ratio at all can be bounded.
    {"from zero",
     {0, 0, 0, 0, 0, 0}, {0, 0.001, 0, 0.001, 0, 0},
     1, 0.001,
     0.0003333333333333333, -0.0002255157943162821, 0.0008921824609829487, 1.3801311186847085,
     7.846975088967972, 0.2055869620820053, kInfinity, 0.0, kInfinity, 2.5099800796022262,
     false},
    // Exact readings, one line of three: scipy.stats.ttest_ind(b, a, equal_var=False).
    {"exact readings",
     {1.21, 1.35, 1.18, 1.40, 1.27}, {1.52, 1.61, 1.48, 1.70},
     3, 0,
     0.2954999999999999, 0.08876938942887921, 0.5022306105711205, 4.603580069570899,
     6.371440061731661, 0.0031537575217503292, 1.2304992199687987, 1.0664749033002878,
     1.4171324949386894, 0.06643466425296225, true},
};

void ExpectClose(double actual, double expected, double tolerance, const char* what) {
  if (std::isinf(expected)) {
    EXPECT_EQ(actual, expected) << what;
  } else {
    EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::abs(expected))) << what;
  }
}

class WelchDifferenceTest : public testing::TestWithParam<DifferenceCase> {};

TEST_P(WelchDifferenceTest, MatchesScipy) {
  const DifferenceCase& c = GetParam();
  const Result<DifferenceTest> test = WelchDifference(c.baseline, c.candidate, c.family, c.step);
  ASSERT_TRUE(test) << "refusal " << static_cast<int>(test.reason);
  ExpectClose(test->difference, c.difference, 1e-15, "difference");
  ExpectClose(test->low, c.low, 1e-12, "low");
  ExpectClose(test->high, c.high, 1e-12, "high");
  ExpectClose(test->t, c.t, 1e-9, "t");
  ExpectClose(test->degreesOfFreedom, c.df, 1e-9, "df");
  ExpectClose(test->p, c.p, 1e-9, "p");
  ExpectClose(test->adjustedP, std::min(1.0, c.p * c.family), 1e-9, "adjusted p");
  ExpectClose(test->ratio, c.ratio, 1e-12, "ratio");
  ExpectClose(test->ratioLow, c.ratioLow, 1e-9, "ratio low");
  ExpectClose(test->ratioHigh, c.ratioHigh, 1e-9, "ratio high");
  ExpectClose(test->relativeSd, c.relativeSd, 1e-12, "relative sd");
  EXPECT_NEAR(test->confidence, 1 - 0.05 / c.family, 1e-15);
  EXPECT_EQ(test->different, c.different);
  // The two readings of one test agree: the difference excludes 0 exactly
  // when the ratio excludes 1.
  EXPECT_EQ(test->different, test->ratioLow > 1 || test->ratioHigh < 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, WelchDifferenceTest, testing::ValuesIn(kDifferenceCases),
                         [](const testing::TestParamInfo<DifferenceCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST(WelchDifferenceTest, RefusesWhatIsNoTimeOrHoldsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::vector<double> baseline, candidate;
    double step;
    Refusal reason;
  } cases[] = {
      {{0.004}, {0.004, 0.005}, 0.001, Refusal::kTooFewRuns},
      {{0.004, -0.001}, {0.004, 0.005}, 0.001, Refusal::kNegative},
      {{0.004, nan}, {0.004, 0.005}, 0.001, Refusal::kNotFinite},
      // Both labels read zero in every run, with a timer's floor or without.
      {{0, 0, 0}, {0, 0}, 0.001, Refusal::kAllZero},
      {{0, 0, 0}, {0, 0}, 0, Refusal::kAllZero},
      // Exact readings without any spread leave the noise unknown.
      {{0.004, 0.004}, {0.005, 0.005}, 0, Refusal::kNoSpread},
  };
  for (const auto& c : cases) {
    const Result<DifferenceTest> test = WelchDifference(c.baseline, c.candidate, 1, c.step);
    EXPECT_FALSE(test);
    EXPECT_EQ(test.reason, c.reason) << "refusal " << static_cast<int>(test.reason);
  }
}

}  // namespace
