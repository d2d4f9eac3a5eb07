#include "report/words/verdict.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "report/stats/constants.h"

namespace kalvor {
namespace {

// Decimals for the percentages of a line: one, or more until the end of an
// interval nearest 0 % shows as not 0.
int Digits(double nearest, bool excludes) {
  int digits = 1;
  while (excludes && digits < 6 &&
         std::round(std::abs(nearest) * 100 * std::pow(10, digits)) == 0) {
    ++digits;
  }
  return digits;
}

std::string Percent(double fraction, int digits) {
  return fmt::format("{:.{}f} %", std::abs(fraction) * 100, digits);
}

// "95 %", "99.2 %".
std::string Level(double confidence) {
  const std::string whole = fmt::format("{:.0f} %", confidence * 100);
  return std::abs(confidence * 100 - std::round(confidence * 100)) < 1e-9
             ? whole
             : fmt::format("{:.1f} %", confidence * 100);
}

std::string Runs(const Estimate& e) {
  return fmt::format("{} run{} against {}", e.runs, e.runs == 1 ? "" : "s", e.baselineRuns);
}

}  // namespace

std::string VerdictLine(const std::string& candidate, const std::string& baseline,
                        const std::string& where, const Estimate& e) {
  const std::string lead = where.empty() ? "Overall, " : "";
  if (!e.tested) {
    return fmt::format("{}no comparison of {} and {}{}: {}", lead, candidate, baseline, where,
                       e.reason);
  }
  const double low = e.low - 1, high = e.high - 1, ratio = e.ratio - 1;
  const std::string level =
      Level(e.confidence) + (e.confidence > stats::kConfidence + 1e-12 ? " simultaneous" : "");
  if (e.significant) {
    const bool slower = e.ratio > 1;
    const int digits = Digits(slower ? low : high, true);
    const char* way = slower ? "slower" : "faster";
    return fmt::format("{}{} is {} {} than {}{} ({} CI {} to {} {}, {})", lead, candidate,
                       Percent(ratio, digits), way, baseline, where, level,
                       Percent(slower ? low : high, digits), Percent(slower ? high : low, digits),
                       way, Runs(e));
  }
  const bool few = std::min(e.runs, e.baselineRuns) < stats::kEnoughRuns;
  return fmt::format("{}{}: {} is between {} faster and {} slower than {}{} ({} CI, {})", lead,
                     few ? "too few runs to tell" : "no difference shown", candidate,
                     Percent(low, 1), Percent(high, 1), baseline, where, level, Runs(e));
}

}  // namespace kalvor
