#include "report/stats/variance_components.h"

#include <cmath>

#include "report/stats/constants.h"
#include "report/stats/moments.h"

namespace kalvor::stats {

Result<VarianceComponents> VarianceComponentsOf(const std::vector<std::vector<double>>& runs) {
  // Logs of the measurements, by run; runs without a measurement drop out.
  std::vector<std::vector<double>> groups;
  std::vector<double> all;
  for (const std::vector<double>& run : runs) {
    if (run.empty()) continue;
    std::vector<double> logs;
    for (double value : run) {
      if (!std::isfinite(value)) return Refusal::kNotFinite;
      if (!(value > 0)) return Refusal::kNotPositive;
      logs.push_back(std::log(value));
      all.push_back(logs.back());
    }
    groups.push_back(std::move(logs));
  }
  const double a = double(groups.size()), n = double(all.size());
  if (a < kFewestRuns) return Refusal::kTooFewRuns;
  if (n - a < 1) return Refusal::kNoWithinRun;
  const double grandMean = MomentsOf(all).mean;
  double between = 0.0, within = 0.0, squaredSizes = 0.0;
  for (const std::vector<double>& group : groups) {
    const Moments moments = MomentsOf(group);
    const double size = double(group.size());
    between += size * (moments.mean - grandMean) * (moments.mean - grandMean);
    within += (size - 1) * moments.variance;
    squaredSizes += size * size;
  }
  const double meanSquareBetween = between / (a - 1), meanSquareWithin = within / (n - a);
  // The average run size of the unbalanced ANOVA estimator.
  const double n0 = (n - squaredSizes / n) / (a - 1);
  const double runVariance = std::max(0.0, (meanSquareBetween - meanSquareWithin) / n0);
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
  return components.betweenSd * components.betweenSd > within / std::max(1.0, measurementsPerRun);
}

double LogSdPercent(double sd) { return 100 * std::expm1(sd); }

}  // namespace kalvor::stats
