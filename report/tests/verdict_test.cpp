/*
 * Checks the exact wording of VerdictLine against Estimate values filled in by hand, so no
 * statistics run here. Tested builds an estimate with figures for the table-driven test, while the
 * second test sets nothing but a reason. The ratios are the candidate's time over the baseline's,
 * so a value below 1 must read as faster.
 */
#include "report/words/verdict.h"

#include <gtest/gtest.h>

using namespace kalvor;

namespace {

Estimate Tested(double ratio, double low, double high, int runs, int baselineRuns,
                double confidence = 0.95) {
  Estimate e;
  e.tested = true;
  e.ratio = ratio;
  e.low = low;
  e.high = high;
  e.confidence = confidence;
  e.runs = runs;
  e.baselineRuns = baselineRuns;
  // Derived from the interval alone, so a case cannot claim significance while its bounds include
  // 1: 0.96 to 1.061 gives false, 1.00004 to 1.02 gives true.
  e.significant = low > 1.0 || high < 1.0;
  return e;
}

// For a faster candidate the bounds swap places: 0.7 to 0.9 reads as 10.0 % to 30.0 % faster,
// since 1 - 0.9 is the smaller gain. An upper bound of 4.6 is worded as a multiple, not as 360 %.
// The confidence 1 - 0.05 / 6 is 0.99167, hence 99.2 %. An empty place turns the sentence into an
// "Overall" line.
TEST(VerdictTest, WordsInPercentWithTheIntervalAndTheRuns) {
  struct Case {
    Estimate estimate;
    const char* where;
    const char* line;
  } cases[] = {
      {Tested(1.123, 1.051, 1.199, 10, 10), " at rotation, shaded",
       "cardB is 12.3 % slower than cardA at rotation, shaded (95 % CI 5.1 % to 19.9 % slower, "
       "10 runs against 10)"},
      // A faster candidate: its time is the stated part less.
      {Tested(0.8, 0.7, 0.9, 12, 10), " at open",
       "cardB is 20.0 % faster than cardA at open (95 % CI 10.0 % to 30.0 % faster, 12 runs "
       "against 10)"},
      {Tested(1.01, 0.96, 1.061, 10, 10), " at zoom",
       "no difference shown: cardB is between 4.0 % faster and 6.1 % slower than cardA at zoom "
       "(95 % CI, 10 runs against 10)"},
      {Tested(2.05, 0.9, 4.6, 3, 3), " at open",
       "too few runs to tell: cardB is between 10.0 % faster and 4.6× slower than cardA at "
       "open (95 % CI, 3 runs against 3)"},
      // An interval that excludes 1 by little keeps the digits that show it.
      {Tested(1.01, 1.00004, 1.02, 10, 10), " at zoom",
       "cardB is 1.000 % slower than cardA at zoom (95 % CI 0.004 % to 2.000 % slower, 10 runs "
       "against 10)"},
      {Tested(0.99, 0.98, 0.99996, 10, 10), " at zoom",
       "cardB is 1.000 % faster than cardA at zoom (95 % CI 0.004 % to 2.000 % faster, 10 runs "
       "against 10)"},
      // A line of a family states its simultaneous level.
      {Tested(1.3, 1.1, 1.5, 10, 10, 1 - 0.05 / 6), " at zoom",
       "cardB is 30.0 % slower than cardA at zoom (99.2 % simultaneous CI 10.0 % to 50.0 % "
       "slower, 10 runs against 10)"},
      {Tested(1.3, 1.1, 1.5, 10, 10), "",
       "Overall, cardB is 30.0 % slower than cardA (95 % CI 10.0 % to 50.0 % slower, 10 runs "
       "against 10)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VerdictLine("cardB", "cardA", c.where, c.estimate), c.line);
  }
}

TEST(VerdictTest, AnUntestedComparisonGivesItsReasonAndNoFigure) {
  Estimate e;
  e.reason = NoTest::kOneRun;
  EXPECT_EQ(VerdictLine("b", "a", " at open", e),
            "no comparison of b and a at open: one run: no "
            "comparison");
  EXPECT_EQ(VerdictLine("b", "a", "", e),
            "Overall, no comparison of b and a: one run: no "
            "comparison");
}

}  // namespace
