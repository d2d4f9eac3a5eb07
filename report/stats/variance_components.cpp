#include "report/stats/variance_components.h"

#include <cmath>

#include "report/stats/constants.h"

namespace kalvor::stats {

Result<VarianceComponents> VarianceComponentsOf(const std::vector<std::vector<double>>& runs) {
  // Logs of the measurements, by run; runs without a measurement drop out.
  std::vector<std::vector<double>> groups;
  double total = 0.0;
  long long count = 0;
  for (const std::vector<double>& run : runs) {
    if (run.empty()) continue;
    std::vector<double> logs;
    for (double value : run) {
      if (!std::isfinite(value)) return Refusal::kNotFinite;
      if (!(value > 0)) return Refusal::kNotPositive;
      logs.push_back(std::log(value));
      total += logs.back();
    }
    count += static_cast<long long>(logs.size());
    groups.push_back(std::move(logs));
  }
  const double a = double(groups.size()), n = double(count);
  if (a < kFewestRuns) return Refusal::kTooFewRuns;
  if (n - a < 1) return Refusal::kNoWithinRun;
  const double grandMean = total / n;
  double between = 0.0, within = 0.0, squaredSizes = 0.0;
  for (const std::vector<double>& group : groups) {
    double sum = 0.0;
    for (double value : group) sum += value;
    const double size = double(group.size()), mean = sum / size;
    between += size * (mean - grandMean) * (mean - grandMean);
    for (double value : group) within += (value - mean) * (value - mean);
    squaredSizes += size * size;
  }
  const double meanSquareBetween = between / (a - 1), meanSquareWithin = within / (n - a);
  // The average run size of the unbalanced ANOVA estimator.
  const double n0 = (n - squaredSizes / n) / (a - 1);
  const double runVariance = std::max(0.0, (meanSquareBetween - meanSquareWithin) / n0);
  if (!(runVariance + meanSquareWithin > 0)) return Refusal::kNoSpread;
  VarianceComponents components{};
  components.runs = int(a);
  components.measurements = int(count);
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
