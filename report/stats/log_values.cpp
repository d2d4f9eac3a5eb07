/*
 * Checks the run counts, takes the logs of both groups and works out each group's variance floor
 * from its raw values.
 */
#include "report/stats/log_values.h"

#include <cmath>

#include "report/stats/constants.h"
#include "report/stats/moments.h"
#include "report/stats/quantization.h"

namespace kalvor::stats {
namespace {

Result<std::vector<double>> Logs(const std::vector<double>& values) {
  std::vector<double> logs;
  logs.reserve(values.size());
  for (double value : values) {
    if (!std::isfinite(value)) return Refusal::kNotFinite;
    if (!(value > 0)) return Refusal::kNotPositive;
    logs.push_back(std::log(value));
  }
  return logs;
}

double LogFloor(const std::vector<double>& values, double step) {
  // This is the mean of the raw values, above zero because Logs has already accepted them: step 1
  // and mean 10 give 1 / 12 / 100, about 0.00083.
  const double mean = MomentsOf(values).mean;
  return TimerStepVariance(step) / (mean * mean);
}

}  // namespace

Result<LogValues> LogValuesOf(const std::vector<double>& baseline,
                              const std::vector<double>& candidate, double step) {
  if (int(baseline.size()) < kFewestRuns || int(candidate.size()) < kFewestRuns) {
    return Refusal::kTooFewRuns;
  }
  Result<std::vector<double>> b = Logs(baseline), c = Logs(candidate);
  // When both sides fail, the baseline's reason is the one reported.
  if (!b) return b.reason;
  if (!c) return c.reason;
  return LogValues{std::move(*b.value), std::move(*c.value), LogFloor(baseline, step),
                   LogFloor(candidate, step)};
}

}  // namespace kalvor::stats
