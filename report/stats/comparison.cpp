/*
 * Puts a difference test and an equivalence test of two groups into one RunComparison, whichever
 * scale they ran on. CompareRuns has ChooseScale decide first, then runs the log or the linear
 * pair of tests; the first refusal ends the work and its reason is returned. CompareScores gets
 * values that are logs already, so it skips that choice.
 */
#include "report/stats/comparison.h"

#include <cmath>

namespace kalvor::stats {
namespace {

RunComparison FromRatio(const RatioTest& test, ScaleChoice scale,
                        const EquivalenceTest& equivalence) {
  // Filled by position: the order must match RunComparison's fields, as two swapped doubles would
  // still compile.
  return {scale,         test.ratio,     test.low,        test.high,
          test.confidence, test.p,       test.adjustedP,  test.different,
          test.baselineRuns, test.candidateRuns, test.pooledSd, test.resolvable,
          std::nullopt, equivalence};
}

}  // namespace

Result<RunComparison> CompareRuns(const std::vector<double>& baseline,
                                  const std::vector<double>& candidate, int family, double step,
                                  double margin) {
  const Result<ScaleChoice> scale = ChooseScale(baseline, candidate, step);
  if (!scale) return scale.reason;
  if (scale->scale == Scale::kLog) {
    const Result<RatioTest> test = WelchRatio(baseline, candidate, family, step);
    if (!test) return test.reason;
    const Result<EquivalenceTest> same = EquivalentRatio(baseline, candidate, margin, step);
    if (!same) return same.reason;
    return FromRatio(*test, *scale, *same);
  }
  const Result<DifferenceTest> test = WelchDifference(baseline, candidate, family, step);
  if (!test) return test.reason;
  const Result<EquivalenceTest> same = EquivalentMeans(baseline, candidate, margin, step);
  if (!same) return same.reason;
  // The interval's width over the sum of the means equals half the width over their mean: -1 to 3
  // with means 10 and 12 gives 4 / 22, about 0.18.
  return RunComparison{*scale,          test->ratio,        test->ratioLow,
                       test->ratioHigh, test->confidence,   test->p,
                       test->adjustedP, test->different,    test->baselineRuns,
                       test->candidateRuns, test->relativeSd,
                       (test->high - test->low) / (test->baselineMean + test->candidateMean),
                       *test, *same};
}

Result<RunComparison> CompareScores(const std::vector<double>& baselineScores,
                                    const std::vector<double>& candidateScores, double margin) {
  const Result<RatioTest> test = WelchRatioOfLogs(baselineScores, candidateScores);
  if (!test) return test.reason;
  const Result<EquivalenceTest> same =
      EquivalentRatioOfLogs(baselineScores, candidateScores, margin);
  if (!same) return same.reason;
  return FromRatio(*test, {Scale::kLog, ScaleReason::kPositiveValues}, *same);
}

// The log scale ignores `pooledMean`; the linear one divides by it, so it must not be 0. Means of
// 10 and 11 pool to 10.5, and their terms differ by 0.0952, where log 1.1 is 0.0953.
double ScoreTerm(double value, Scale scale, double pooledMean) {
  return scale == Scale::kLog ? std::log(value) : value / pooledMean;
}

}  // namespace kalvor::stats
