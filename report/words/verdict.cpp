#include "report/words/verdict.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "report/stats/constants.h"
#include "report/words/report_words.h"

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
                       NoTestText(e));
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

std::string OverallVerdict(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                           const LabelComparison& comparison) {
  return VerdictLine(logs[comparison.label].label, logs[analysis.baseline].label, "",
                     comparison.composite);
}

std::string SeriesVerdict(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                          const LabelComparison& comparison, Series series) {
  return VerdictLine(logs[comparison.label].label, logs[analysis.baseline].label,
                     std::string(" at ") + SeriesTitle(series),
                     comparison.series[static_cast<int>(series)]);
}

std::string NoTestText(const Estimate& estimate) {
  switch (estimate.reason) {
    case NoTest::kNone:
      return "";
    case NoTest::kOneRun:
      return "one run: no comparison";
    case NoTest::kNoMeasuredRun:
      return "no run with a measurement on one side";
    case NoTest::kNoSharedSeries:
      return "no series that both labels have with two runs or more";
    case NoTest::kRefused:
      return RefusalText(estimate.refusal);
  }
  return "";
}

std::string RefusalText(stats::Refusal reason) {
  switch (reason) {
    case stats::Refusal::kNone:
      return "no reason";
    case stats::Refusal::kTooFewRuns:
      return "fewer than two runs on a side";
    case stats::Refusal::kNotPositive:
      return "a run value of zero or below cannot enter a log-scale comparison";
    case stats::Refusal::kNegative:
      return "a run value below zero is not a time";
    case stats::Refusal::kAllZero:
      return "both labels read zero in every run";
    case stats::Refusal::kNotFinite:
      return "a value that is not a finite number";
    case stats::Refusal::kNoSpread:
      return "every value is the same, so the noise cannot be measured";
    case stats::Refusal::kNoWithinRun:
      return "no run has two measurements, so the within-run spread is unknown";
    case stats::Refusal::kBeyondReach:
      return "more than " + std::to_string(stats::kMostRunsNeeded) +
             " runs a label would be needed";
  }
  return "no reason";
}

}  // namespace kalvor
