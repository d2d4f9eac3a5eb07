// The two one-sided tests against scipy 1.10 (Debian python3-scipy), with
// a = the baseline's values, b = the candidate's and margin m:
//   log scale: p1 = scipy.stats.ttest_ind(log b, log a - log(1 + m), equal_var=False,
//                                         alternative='greater').pvalue
//              p2 = scipy.stats.ttest_ind(log b, log a + log(1 + m), equal_var=False,
//                                         alternative='less').pvalue
//              interval exp(d -+ scipy.stats.t.ppf(0.95, df) se)
//   linear:    p1 = scipy.stats.ttest_ind(b, a / (1 + m), equal_var=False,
//                                         alternative='greater').pvalue
//              p2 = scipy.stats.ttest_ind(b, a * (1 + m), equal_var=False,
//                                         alternative='less').pvalue
//              (ttest_ind_from_stats with each sd at least step / sqrt(12) where the
//              timer's floor applies) and the interval the 90 % Fieller set, by
//              scipy.optimize.brentq as in linear_welch_test.cpp
// p = max(p1, p2), equivalent when p < 0.05.
#include "report/stats/equivalence.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kalvor::stats;

namespace {

enum class On { kLogs, kMeans };

struct EquivalenceCase {
  const char* name;
  On scale;
  std::vector<double> baseline, candidate;
  double margin, step;
  double low, high, p;
  bool equivalent;
};

const std::vector<double> kShadedA = {1.402, 1.391, 1.410, 1.398, 1.405,
                                      1.388, 1.396, 1.401, 1.407, 1.394};
const std::vector<double> kShadedB = {1.405, 1.399, 1.396, 1.412, 1.401,
                                      1.409, 1.392, 1.404, 1.398, 1.410};
std::vector<double> Times(const std::vector<double>& values, double factor) {
  std::vector<double> scaled;
  for (double value : values) scaled.push_back(value * factor);
  return scaled;
}
const std::vector<double> kShortA = {0.010, 0.011, 0.010, 0.009, 0.010, 0.011, 0.010, 0.010};
const std::vector<double> kShortB = {0.010, 0.010, 0.011, 0.010, 0.010, 0.009, 0.010, 0.011};

const EquivalenceCase kEquivalenceCases[] = {
    {"ten quiet runs a side", On::kLogs, kShadedA, kShadedB, 0.05, 0,
     0.9986502498149037, 1.0062276296843793, 1.9179440003169567e-14, true},
    // Alike, but too noisy for the interval to fit within +-5 %.
    {"six noisy runs a side", On::kLogs, {1.21, 1.35, 1.18, 1.40, 1.27, 1.30},
     {1.25, 1.38, 1.22, 1.31, 1.29, 1.36}, 0.05, 0,
     0.9548098694379252, 1.076400680501724, 0.15571877026340655, false},
    // Precisely 8 % apart: outside the margin.
    {"eight percent apart", On::kLogs, kShadedA, Times(kShadedB, 1.08), 0.05, 0,
     1.078542269800096, 1.0867258400591298, 0.9999999999785999, false},
    // Constant long calls: the timer's floor over the mean's square on the logs.
    {"constant long calls", On::kLogs, std::vector<double>(5, 1.0),
     std::vector<double>(5, 1.012), 0.05, 0.001,
     1.0116585027554674, 1.0123416125209503, 1.9413458393558345e-16, true},
    // Short calls in 1 ms steps: not within 5 %, within 20 %.
    {"short calls, 5 %", On::kMeans, kShortA, kShortB, 0.05, 0.001,
     0.9457375839204608, 1.0573757636389973, 0.07284497292663307, false},
    {"short calls, 20 %", On::kMeans, kShortA, kShortB, 0.20, 0.001,
     0.9457375839204608, 1.0573757636389973, 2.9895575979894585e-05, true},
    {"exact means, 10 %", On::kMeans, {1.21, 1.35, 1.18, 1.40, 1.27},
     {1.22, 1.31, 1.25, 1.33, 1.30}, 0.10, 0,
     0.9338893392397917, 1.0751376307535179, 0.0227603541003949, true},
};

class EquivalenceTestCase : public testing::TestWithParam<EquivalenceCase> {};

TEST_P(EquivalenceTestCase, MatchesScipy) {
  const EquivalenceCase& c = GetParam();
  const Result<EquivalenceTest> test =
      c.scale == On::kLogs ? EquivalentRatio(c.baseline, c.candidate, c.margin, c.step)
                           : EquivalentMeans(c.baseline, c.candidate, c.margin, c.step);
  ASSERT_TRUE(test) << "refusal " << static_cast<int>(test.reason);
  EXPECT_NEAR(test->low, c.low, 1e-9);
  EXPECT_NEAR(test->high, c.high, 1e-9);
  EXPECT_NEAR(test->p, c.p, 1e-9 * std::max(c.p, 1e-3));
  EXPECT_EQ(test->equivalent, c.equivalent);
  EXPECT_DOUBLE_EQ(test->margin, c.margin);
  EXPECT_NEAR(test->confidence, 0.90, 1e-15);
  // The decision and the interval agree.
  EXPECT_EQ(test->equivalent, test->low > 1 / (1 + c.margin) && test->high < 1 + c.margin);
}

INSTANTIATE_TEST_SUITE_P(Cases, EquivalenceTestCase, testing::ValuesIn(kEquivalenceCases),
                         [](const testing::TestParamInfo<EquivalenceCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST(EquivalenceTest, ScoresAreLogsAlready) {
  std::vector<double> a, b;
  for (double v : kShadedA) a.push_back(std::log(v));
  for (double v : kShadedB) b.push_back(std::log(v));
  const Result<EquivalenceTest> test = EquivalentRatioOfLogs(a, b, 0.05);
  ASSERT_TRUE(test);
  EXPECT_NEAR(test->p, 1.9179440003169567e-14, 1e-20);
  EXPECT_TRUE(test->equivalent);
}

TEST(EquivalenceTest, RefusesAsTheTestsDo) {
  EXPECT_EQ(EquivalentRatio({1.0, 0.0}, {1.0, 1.1}, 0.05).reason, Refusal::kNotPositive);
  EXPECT_EQ(EquivalentMeans({0, 0}, {0, 0, 0}, 0.05, 0.001).reason, Refusal::kAllZero);
  EXPECT_EQ(EquivalentMeans({0.001}, {0, 0, 0}, 0.05, 0.001).reason, Refusal::kTooFewRuns);
}

}  // namespace
