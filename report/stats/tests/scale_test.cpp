/*
 * Checks which scale ChooseScale picks for two groups of call times and which inputs it refuses.
 * The table fixes both scale and reason, so a right scale reached for the wrong reason still
 * fails.
 */
#include "report/stats/scale.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kalvor::stats;

namespace {

TEST(ChooseScaleTest, LogsUnlessAValueIsZeroOrTheCallsAreShort) {
  // The limit applies to a side's mean, not to single readings: 0.009 and 0.0109 average 0.00995,
  // just under ten steps of 0.001. One short side is enough. In the "one zero" row the baseline's
  // mean is short too, yet the zero is the reason reported.
  const struct {
    const char* name;
    std::vector<double> baseline, candidate;
    // With a step of 0 no call counts as short.
    double step;
    Scale scale;
    ScaleReason reason;
  } cases[] = {
      {"long calls", {0.9, 1.1}, {1.0, 1.2}, 0.001, Scale::kLog, ScaleReason::kPositiveValues},
      {"exact readings of short calls", {0.002, 0.003}, {0.002, 0.003}, 0, Scale::kLog,
       ScaleReason::kPositiveValues},
      {"one zero", {0.005, 0.0, 0.004}, {0.015, 0.014}, 0.001, Scale::kLinear,
       ScaleReason::kZeroValue},
      // Ten steps of the timer: the first mean that counts as long.
      {"ten steps", {0.010, 0.010}, {0.020, 0.030}, 0.001, Scale::kLog,
       ScaleReason::kPositiveValues},
      {"just under ten steps", {0.009, 0.0109}, {0.020, 0.030}, 0.001, Scale::kLinear,
       ScaleReason::kShortCalls},
      {"short candidate", {1.0, 1.1}, {0.125, 0.140625}, 0.015625, Scale::kLinear,
       ScaleReason::kShortCalls},
  };
  for (const auto& c : cases) {
    const Result<ScaleChoice> choice = ChooseScale(c.baseline, c.candidate, c.step);
    ASSERT_TRUE(choice) << c.name;
    EXPECT_EQ(choice->scale, c.scale) << c.name;
    EXPECT_EQ(choice->reason, c.reason) << c.name;
  }
}

TEST(ChooseScaleTest, RefusesZeroEverywhereAndWhatIsNoTime) {
  EXPECT_EQ(ChooseScale({0, 0}, {0, 0, 0}, 0.001).reason, Refusal::kAllZero);
  EXPECT_EQ(ChooseScale({0, -0.001}, {0.001, 0}, 0.001).reason, Refusal::kNegative);
  EXPECT_EQ(ChooseScale({0, NAN}, {0.001, 0}, 0.001).reason, Refusal::kNotFinite);
  // Zero on one side only is a comparison.
  EXPECT_TRUE(ChooseScale({0, 0}, {0.001, 0}, 0.001));
}

}  // namespace
