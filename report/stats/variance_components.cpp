/*
 * Splits the variance of log measurements into a part between runs and a part within them.
 * RunGroups flattens the runs into one array with end indexes; VarianceComponentsOf takes logs,
 * sums squares per run and turns the mean squares into two sds. RunsMatterMore then weighs those
 * sds for a given number of measurements per run.
 */
#include "report/stats/variance_components.h"

#include <cmath>

#include "report/stats/constants.h"
#include "report/stats/moments.h"

namespace kalvor::stats {

RunGroups::RunGroups(const std::vector<std::vector<double>>& runs) {
  for (const std::vector<double>& run : runs) Add(run.data(), run.data() + run.size());
}

void RunGroups::Add(const double* first, const double* last) {
  values.insert(values.end(), first, last);
  ends.push_back(values.size());
}

Result<VarianceComponents> VarianceComponentsOf(const RunGroups& runs) {
  // Logs of the measurements, run after run, and where each run's end;
  // runs without a measurement drop out.
  std::vector<double> all;
  std::vector<std::size_t> ends;
  std::size_t begin = 0;
  for (const std::size_t end : runs.ends) {
    // An empty run repeats the previous end: ends of 2, 2, 5 give two groups, and a counts only
    // those.
    if (end == begin) continue;
    for (std::size_t i = begin; i < end; ++i) {
      const double value = runs.values[i];
      // Tested before the sign, since NaN would also fail value > 0 and be refused as
      // kNotPositive.
      if (!std::isfinite(value)) return Refusal::kNotFinite;
      if (!(value > 0)) return Refusal::kNotPositive;
      all.push_back(std::log(value));
    }
    ends.push_back(all.size());
    begin = end;
  }
  const double a = double(ends.size()), n = double(all.size());
  if (a < kFewestRuns) return Refusal::kTooFewRuns;
  // n - a divides the within-run sum below; runs of one measurement each would make it 0.
  if (n - a < 1) return Refusal::kNoWithinRun;
  const double grandMean = MomentsOf(all).mean;
  double between = 0.0, within = 0.0, squaredSizes = 0.0;
  std::vector<double> group;
  for (std::size_t g = 0; g < ends.size(); ++g) {
    const auto first = all.begin() + static_cast<std::ptrdiff_t>(g == 0 ? 0 : ends[g - 1]);
    group.assign(first, all.begin() + static_cast<std::ptrdiff_t>(ends[g]));
    const Moments moments = MomentsOf(group);
    const double size = double(group.size());
    between += size * (moments.mean - grandMean) * (moments.mean - grandMean);
    within += (size - 1) * moments.variance;
    squaredSizes += size * size;
  }
  const double meanSquareBetween = between / (a - 1), meanSquareWithin = within / (n - a);
  // The average run size of the unbalanced ANOVA estimator.
  const double n0 = (n - squaredSizes / n) / (a - 1);
  // Runs of 3, 4, 2 and 3 give n0 = (12 - 38 / 12) / 3 = 2.944. The difference turns negative when
  // runs differ less than their measurements do.
  const double runVariance = std::max(0.0, (meanSquareBetween - meanSquareWithin) / n0);
  // Keeps the intraclass division below from being 0 / 0.
  if (!(runVariance + meanSquareWithin > 0)) return Refusal::kNoSpread;
  VarianceComponents components{};
  components.runs = int(a);
  components.measurements = int(all.size());
  components.betweenSd = std::sqrt(runVariance);
  components.withinSd = std::sqrt(meanSquareWithin);
  components.intraclass = runVariance / (runVariance + meanSquareWithin);
  return components;
}

bool RunsMatterMore(const VarianceComponents& components, double measurementsPerRun) {
  const double within = components.withinSd * components.withinSd;
  // Fewer than one measurement per run counts as one, which also rules out dividing by zero.
  return components.betweenSd * components.betweenSd > within / std::max(1.0, measurementsPerRun);
}

// An sd of 0.05 reads as 5.13 percent.
double LogSdPercent(double sd) { return 100 * std::expm1(sd); }

}  // namespace kalvor::stats
