// The scan for steps that no configuration change explains, on series made
// here: a fixed generator's normal noise, a level, and steps or spikes.
#include "report/stats/change_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace kalvor::stats;

namespace {

// Normal noise from a fixed linear congruential generator and Box-Muller,
// the same on every platform.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : m_state(seed) {}
  double Next() {
    const double u1 = Uniform(), u2 = Uniform();
    return std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  double Uniform() {
    m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double(m_state >> 11) + 0.5) / 9007199254740992.0;
  }
  std::uint64_t m_state;
};

// Logs of run values: sd of noise, AR(1) correlation rho, and a level
// change of `step` (relative) from run `at` on.
std::vector<double> Series(int runs, double sd, double rho, int at, double step,
                           std::uint64_t seed) {
  Noise noise(seed);
  std::vector<double> logs;
  double e = noise.Next();
  for (int i = 0; i < runs; ++i) {
    e = rho * e + std::sqrt(1 - rho * rho) * noise.Next();
    logs.push_back(std::log(0.8) + sd * e + (i >= at ? std::log1p(step) : 0));
  }
  return logs;
}

TEST(FindStepsTest, FindsTheStepsThereAreAndNoOthers) {
  const struct {
    const char* name;
    std::vector<double> logs;
    std::vector<int> firsts;  // where each step found starts, within 2 runs
  } cases[] = {
      {"a year without a step", Series(365, 0.05, 0.0, 365, 0, 1), {}},
      {"a correlated year without a step", Series(365, 0.05, 0.4, 365, 0, 2), {}},
      {"20 % slower from run 100", Series(365, 0.05, 0.0, 100, 0.20, 3), {100}},
      {"5 % faster from run 200, 2 % spread", Series(365, 0.02, 0.0, 200, -0.05, 4), {200}},
  };
  for (const auto& c : cases) {
    const StepScan scan = FindSteps(c.logs);
    EXPECT_FALSE(scan.tooFewRuns) << c.name;
    ASSERT_EQ(scan.steps.size(), c.firsts.size()) << c.name;
    for (std::size_t i = 0; i < c.firsts.size(); ++i) {
      EXPECT_NEAR(scan.steps[i].first, c.firsts[i], 2) << c.name;
      EXPECT_GE(scan.steps[i].found, scan.steps[i].first + kStepShortestRecent - 1) << c.name;
    }
  }
}

TEST(FindStepsTest, SaysTheSizeOfAStepWithItsInterval) {
  const StepScan scan = FindSteps(Series(200, 0.05, 0.0, 80, 0.20, 5));
  ASSERT_EQ(scan.steps.size(), 1u);
  const Step& step = scan.steps[0];
  EXPECT_LT(step.low, 1.20);
  EXPECT_GT(step.high, 1.20);
  EXPECT_GT(step.low, 1.0);
  EXPECT_GT(step.z, kStepThreshold);
}

TEST(FindStepsTest, LeavesSpikesTiesAndShortSegmentsAlone) {
  std::vector<double> spiked = Series(120, 0.03, 0.0, 120, 0, 6);
  spiked[60] += std::log(1.5);  // one run 50 % slower, then back
  EXPECT_TRUE(FindSteps(spiked).steps.empty());

  const std::vector<double> ties(100, std::log(0.016));
  const StepScan tied = FindSteps(ties);
  EXPECT_TRUE(tied.steps.empty());
  EXPECT_FALSE(tied.tooFewRuns);

  const std::vector<double> young = Series(kStepFewestBaseline + kStepShortestRecent - 1,
                                           0.05, 0.0, 5, 1.0, 7);
  const StepScan scan = FindSteps(young);
  EXPECT_TRUE(scan.tooFewRuns);
  EXPECT_TRUE(scan.steps.empty());
}

TEST(FindStepsTest, WidensForCorrelatedRuns) {
  // The same noise, correlated: the scan must take it as wider.
  const StepScan independent = FindSteps(Series(365, 0.05, 0.0, 365, 0, 8));
  const StepScan correlated = FindSteps(Series(365, 0.05, 0.4, 365, 0, 8));
  EXPECT_LT(independent.autocorrelation, 0.25);
  EXPECT_GT(correlated.autocorrelation, 0.25);
}

TEST(RunsToFindStepTest, CountsTheRecentRunsAStepNeeds) {
  const RunsToFind easy = RunsToFindStep(0.20, 0.02, 0.0);
  ASSERT_TRUE(easy.runs);
  EXPECT_EQ(*easy.runs, kStepShortestRecent);
  const RunsToFind fair = RunsToFindStep(0.05, 0.02, 0.0);
  ASSERT_TRUE(fair.runs);
  EXPECT_GT(*fair.runs, kStepShortestRecent);
  EXPECT_LE(*fair.runs, 15);
  // More correlation or more spread takes more runs, beyond the scan's reach.
  const RunsToFind hard = RunsToFindStep(0.05, 0.10, 0.0);
  EXPECT_FALSE(hard.runs);
  EXPECT_GT(hard.beyond, kStepLongestRecent);
  EXPECT_GT(RunsToFindStep(0.05, 0.02, 0.4).beyond, fair.beyond);
}

}  // namespace
