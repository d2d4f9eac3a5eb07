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

}  // namespace

std::string Level(double confidence) {
  const std::string whole = fmt::format("{:.0f} %", confidence * 100);
  return std::abs(confidence * 100 - std::round(confidence * 100)) < 1e-9
             ? whole
             : fmt::format("{:.1f} %", confidence * 100);
}

namespace {

std::string Runs(const Estimate& e) {
  return fmt::format("{} run{} against {}", e.runs, e.runs == 1 ? "" : "s", e.baselineRuns);
}

// Ratios beyond these read as multiples, or as "more than 10x".
constexpr double kMultiple = 2.0, kFarthest = 10.0;

bool AsPercent(double ratio) { return ratio >= 1 / kMultiple && ratio < kMultiple; }

// A ratio in words: "12.3 % slower", "2.3× faster", "more than 10× slower".
// A time never shrinks by 100 %: below 1/2 it is a multiple faster.
std::string RatioWords(double ratio, int digits) {
  if (ratio > kFarthest) return "more than 10× slower";
  if (ratio >= kMultiple) return fmt::format("{:.1f}× slower", ratio);
  if (ratio >= 1) return Percent(ratio - 1, digits) + " slower";
  if (ratio >= 1 / kMultiple) return Percent(1 - ratio, digits) + " faster";
  if (ratio >= 1 / kFarthest) return fmt::format("{:.1f}× faster", 1 / ratio);
  return "more than 10× faster";
}

// An interval whose ends lie on one side: "5.1 % to 19.9 % slower" when
// both are percents, else each end in full.
std::string IntervalWords(double low, double high, int digits) {
  if (AsPercent(low) && AsPercent(high) && (low >= 1) == (high >= 1)) {
    const bool slower = low >= 1;
    return fmt::format("{} to {} {}", Percent(slower ? low - 1 : 1 - high, digits),
                       Percent(slower ? high - 1 : 1 - low, digits), slower ? "slower" : "faster");
  }
  return RatioWords(low, digits) + " to " + RatioWords(high, digits);
}

std::string Milliseconds(double ms) { return fmt::format("{:.1f} ms", ms); }

// What a line compared on the linear scale adds: the difference in
// milliseconds and why the scale.
std::string LinearWords(const Estimate& e) {
  if (e.scale != stats::Scale::kLinear || !e.differenceMs) return "";
  std::string words = fmt::format("; {} {}, {} to {}", Milliseconds(std::abs(*e.differenceMs)),
                                  *e.differenceMs >= 0 ? "longer" : "shorter",
                                  Milliseconds(*e.differenceLowMs),
                                  Milliseconds(*e.differenceHighMs));
  if (std::abs(*e.differenceMs) < e.timerStepMs) {
    words += fmt::format(", within one step of the timer ({:g} ms)", e.timerStepMs);
  }
  return words + "; " + ScaleText(e);
}

// The runs that would decide a line either way.
std::string RunsToDecide(const Estimate& e) {
  std::vector<std::string> parts;
  if (e.runsForSame) {
    parts.push_back(fmt::format("about {} runs a label to show it the same within ±{:g} %",
                                *e.runsForSame, e.marginPercent));
  }
  if (e.runsFor5) parts.push_back(fmt::format("about {} to find a 5 % difference", *e.runsFor5));
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
  return joined.empty() ? "" : "; deciding either way takes " + joined;
}

}  // namespace

std::string ScaleText(const Estimate& e) {
  switch (e.scaleReason) {
    case stats::ScaleReason::kPositiveValues:
      return "compared on the log scale";
    case stats::ScaleReason::kZeroValue:
      return fmt::format("a run read zero in the timer's {:g} ms steps: compared as differences",
                         e.timerStepMs);
    case stats::ScaleReason::kShortCalls:
      return fmt::format("short calls near the timer's {:g} ms steps: compared as differences",
                         e.timerStepMs);
  }
  return "";
}

std::string VerdictLine(const std::string& candidate, const std::string& baseline,
                        const std::string& where, const Estimate& e) {
  const std::string lead = where.empty() ? "Overall, " : "";
  if (!e.tested) {
    return fmt::format("{}no comparison of {} and {}{}: {}", lead, candidate, baseline, where,
                       NoTestText(e));
  }
  const std::string level =
      Level(e.confidence) + (e.confidence > stats::kConfidence + 1e-12 ? " simultaneous" : "");
  const std::string linear = LinearWords(e);
  if (std::min(e.runs, e.baselineRuns) < stats::kFewestRunsForInterval) {
    return fmt::format("{}too few runs to tell: {} against {}{}, {}{}{}", lead, candidate,
                       baseline, where, Runs(e), linear, RunsToDecide(e));
  }
  if (e.significant) {
    const bool slower = e.ratio > 1;
    const int digits = Digits(slower ? e.low - 1 : e.high - 1, true);
    const bool open = slower ? std::isinf(e.high) : e.low == 0;
    const std::string margin =
        e.equivalent ? fmt::format(", within the ±{:g} % margin", e.marginPercent) : "";
    if (open) {
      return fmt::format("{}{} is at least {} than {}{} ({} CI open {}, {}{}{})", lead, candidate,
                         RatioWords(slower ? e.low : e.high, digits), baseline, where, level,
                         slower ? "above" : "below", Runs(e), linear, margin);
    }
    return fmt::format("{}{} is {} than {}{} ({} CI {}, {}{}{})", lead, candidate,
                       RatioWords(e.ratio, digits), baseline, where, level,
                       IntervalWords(e.low, e.high, digits), Runs(e), linear, margin);
  }
  if (e.equivalent) {
    return fmt::format("{}{} is the same as {} within ±{:g} %{} (90 % CI {}, {}{})", lead,
                       candidate, baseline, e.marginPercent, where,
                       IntervalWords(e.sameLow, e.sameHigh, Digits(0, false)), Runs(e), linear);
  }
  const bool few = std::min(e.runs, e.baselineRuns) < stats::kEnoughRuns;
  return fmt::format("{}{}: {} is between {} and {} than {}{} ({} CI, {}{}){}", lead,
                     few ? "too few runs to tell" : "no difference shown", candidate,
                     RatioWords(e.low, 1), RatioWords(e.high, 1), baseline, where, level, Runs(e),
                     linear, RunsToDecide(e));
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
