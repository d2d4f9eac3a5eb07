/*
 * Puts estimates into sentences. VerdictLine and SummaryVerdict go through the same cases in the
 * same order: untested, too few runs for an interval, significant, equivalent, undecided. Each
 * case needs the ones before it ruled out, and a change to one function usually belongs in the
 * other, or the summary and the full line disagree. The numbers pass through RatioWords and
 * IntervalWords, where a ratio above 1 is slower and below 1 faster, with decimals chosen once per
 * line by Digits. Nothing here computes statistics or keeps state.
 */
#include "report/words/verdict.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "report/stats/constants.h"
#include "report/words/language.h"
#include "report/words/report_words.h"

namespace kalvor {
namespace {

// Decimals for the percentages of a line: one, or more until the end of an
// interval nearest 0 % shows as not 0.
int Digits(double nearest, bool excludes) {
  // For an interval that ends 0.03 % from no difference, nearest is 0.0003: one decimal rounds 0.3
  // to 0, two give 3, so the line prints 0.03 %. The limit of 6 ends the loop even when nearest is
  // 0.
  int digits = 1;
  while (excludes && digits < 6 &&
         std::round(std::abs(nearest) * 100 * std::pow(10, digits)) == 0) {
    ++digits;
  }
  return digits;
}

// The sign is dropped because the words around the number say slower or faster.
std::string Percent(double fraction, int digits) {
  return Fixed(std::abs(fraction) * 100, digits) + " %";
}

}  // namespace

std::string Level(double confidence) {
  // Multiplying by 100 can miss a whole number by a rounding error, hence the tolerance. 0.95
  // gives "95 %", 0.9917 gives "99.2 %".
  const bool whole = std::abs(confidence * 100 - std::round(confidence * 100)) < 1e-9;
  return Fixed(confidence * 100, whole ? 0 : 1) + " %";
}

namespace {

std::string Runs(const Estimate& e) {
  return Say(e.runs == 1 ? "{} run against {}" : "{} runs against {}", e.runs, e.baselineRuns);
}

// Ratios beyond these read as multiples, or as "more than 10x".
constexpr double kMultiple = 2.0, kFarthest = 10.0;

// The same bounds as the two percent branches of RatioWords, 0.5 included and 2 not. They must
// stay equal, or an interval would use another form than its ratio.
bool AsPercent(double ratio) { return ratio >= 1 / kMultiple && ratio < kMultiple; }

// A ratio in words: "12.3 % slower", "2.3× faster", "more than 10× slower".
// A time never shrinks by 100 %: below 1/2 it is a multiple faster.
std::string RatioWords(double ratio, int digits) {
  // Tested from large to small, so each branch relies on those above it. 1.123 is 12.3 % slower,
  // 0.8 is 20.0 % faster and 0.4 is 2.5× faster. Infinity ends in the first branch and 0 in the
  // last, so 1 / ratio never divides by zero.
  if (ratio > kFarthest) return Tr("more than 10× slower");
  if (ratio >= kMultiple) return Say("{}× slower", Fixed(ratio, 1));
  if (ratio >= 1) return Say("{} slower", Percent(ratio - 1, digits));
  if (ratio >= 1 / kMultiple) return Say("{} faster", Percent(1 - ratio, digits));
  if (ratio >= 1 / kFarthest) return Say("{}× faster", Fixed(1 / ratio, 1));
  return Tr("more than 10× faster");
}

// An interval whose ends lie on one side: "5.1 % to 19.9 % slower" when
// both are percents, else each end in full.
std::string IntervalWords(double low, double high, int digits) {
  // The short form names the direction once, smaller percentage first: for faster the ends swap,
  // and 0.8 to 0.95 reads "5.0 % to 20.0 % faster". Ends on both sides of 1 take the full form, as
  // in "2.0 % faster to 3.0 % slower" for 0.98 to 1.03.
  if (AsPercent(low) && AsPercent(high) && (low >= 1) == (high >= 1)) {
    const bool slower = low >= 1;
    return Say(slower ? "{} to {} slower" : "{} to {} faster",
               Percent(slower ? low - 1 : 1 - high, digits),
               Percent(slower ? high - 1 : 1 - low, digits));
  }
  return Say("{} to {}", RatioWords(low, digits), RatioWords(high, digits));
}

std::string Milliseconds(double ms) { return Say("{} ms", Fixed(ms, 1)); }

// What a line compared on the linear scale adds: the difference in
// milliseconds and why the scale.
std::string LinearWords(const Estimate& e) {
  // Empty on the log scale, so callers append the result without a check. Only differenceMs is
  // tested here: an estimate that has it must have both ends of its interval too.
  if (e.scale != stats::Scale::kLinear || !e.differenceMs) return "";
  std::string words =
      "; " + Say(*e.differenceMs >= 0 ? "{} longer, {} to {}" : "{} shorter, {} to {}",
                 Milliseconds(std::abs(*e.differenceMs)), Milliseconds(*e.differenceLowMs),
                 Milliseconds(*e.differenceHighMs));
  if (std::abs(*e.differenceMs) < e.timerStepMs) {
    words += Say(", within one step of the timer ({} ms)", Shortest(e.timerStepMs));
  }
  return words + "; " + ScaleText(e);
}

// The runs that would decide a line either way.
std::string RunsToDecide(const Estimate& e) {
  std::vector<std::string> parts;
  // Either count may be absent. With neither the whole clause is left out, and with both they are
  // joined by a comma.
  if (e.runsForSame) {
    parts.push_back(Say("about {} runs a label to show it the same within ±{} %", *e.runsForSame,
                        Shortest(e.marginPercent)));
  }
  if (e.runsFor5) parts.push_back(Say("about {} to find a 5 % difference", *e.runsFor5));
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
  return joined.empty() ? "" : Say("; deciding either way takes {}", joined);
}

}  // namespace

std::string ScaleText(const Estimate& e) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point to a
  // new reason that has no text yet.
  switch (e.scaleReason) {
    case stats::ScaleReason::kPositiveValues:
      return Tr("compared on the log scale");
    case stats::ScaleReason::kZeroValue:
      return Say("a run read zero in the timer's {} ms steps: compared as differences",
                 Shortest(e.timerStepMs));
    case stats::ScaleReason::kShortCalls:
      return Say("short calls near the timer's {} ms steps: compared as differences",
                 Shortest(e.timerStepMs));
  }
  return "";
}

std::string VerdictLine(const std::string& candidate, const std::string& baseline,
                        const std::string& where, const Estimate& e) {
  // The text in where is put straight after a name, so it has to bring its own leading space.
  const std::string lead = where.empty() ? Tr("Overall, ") : "";
  if (!e.tested) {
    return lead +
           Say("no comparison of {} and {}{}: {}", candidate, baseline, where, NoTestText(e));
  }
  // A confidence above the usual level is labelled simultaneous; the small tolerance keeps a
  // rounding error from adding the word.
  const std::string level = e.confidence > stats::kConfidence + 1e-12
                                ? Say("{} simultaneous", Level(e.confidence))
                                : Level(e.confidence);
  const std::string linear = LinearWords(e);
  // Comes before the significance test because the texts below quote an interval, which needs this
  // many runs on the smaller side.
  if (std::min(e.runs, e.baselineRuns) < stats::kFewestRunsForInterval) {
    return lead + Say("too few runs to tell: {} against {}{}, {}{}{}", candidate, baseline, where,
                      Runs(e), linear, RunsToDecide(e));
  }
  if (e.significant) {
    const bool slower = e.ratio > 1;
    // The end nearest to no difference is the low one for slower and the high one for faster. Its
    // decimals serve the whole line, so its numbers match in precision.
    const int digits = Digits(slower ? e.low - 1 : e.high - 1, true);
    // An upper end of infinity or a lower end of 0 bounds nothing. Only the near end is then
    // stated: a low of 1.2 reads "at least 20.0 % slower".
    const bool open = slower ? std::isinf(e.high) : e.low == 0;
    const std::string margin =
        e.equivalent ? Say(", within the ±{} % margin", Shortest(e.marginPercent)) : "";
    if (open) {
      return lead + Say(slower ? "{} is at least {} than {}{} ({} CI open above, {}{}{})"
                               : "{} is at least {} than {}{} ({} CI open below, {}{}{})",
                        candidate, RatioWords(slower ? e.low : e.high, digits), baseline, where,
                        level, Runs(e), linear, margin);
    }
    return lead + Say("{} is {} than {}{} ({} CI {}, {}{}{})", candidate,
                      RatioWords(e.ratio, digits), baseline, where, level,
                      IntervalWords(e.low, e.high, digits), Runs(e), linear, margin);
  }
  // This interval is sameLow to sameHigh, not low to high, and its 90 % is fixed in the text
  // rather than taken from e.confidence. It may span 1, so one decimal is enough.
  if (e.equivalent) {
    return lead + Say("{} is the same as {} within ±{} %{} (90 % CI {}, {}{})", candidate, baseline,
                      Shortest(e.marginPercent), where,
                      IntervalWords(e.sameLow, e.sameHigh, Digits(0, false)), Runs(e), linear);
  }
  // The smaller side decides. Only the opening words change; both texts give the interval and the
  // runs that would settle it.
  const bool few = std::min(e.runs, e.baselineRuns) < stats::kEnoughRuns;
  return lead + Say(few ? "too few runs to tell: {} is between {} and {} than {}{} ({} CI, {}{}){}"
                        : "no difference shown: {} is between {} and {} than {}{} ({} CI, {}{}){}",
                    candidate, RatioWords(e.low, 1), RatioWords(e.high, 1), baseline, where, level,
                    Runs(e), linear, RunsToDecide(e));
}

std::string SummaryVerdict(const std::string& candidate, const Estimate& e) {
  if (!e.tested) return Say("{}: no comparison: {}", candidate, NoTestText(e));
  const std::string level = Level(e.confidence);
  if (std::min(e.runs, e.baselineRuns) < stats::kFewestRunsForInterval) {
    return Say("{}: too few runs to tell ({})", candidate, Runs(e));
  }
  // Significance wins over equivalence, and the margin is then only added: 1.03 with 1.01 to 1.045
  // reads "3.0 % slower overall" and ends with "within the ±5 % margin".
  if (e.significant) {
    const bool slower = e.ratio > 1;
    const int digits = Digits(slower ? e.low - 1 : e.high - 1, true);
    const bool open = slower ? std::isinf(e.high) : e.low == 0;
    if (open) {
      return Say("{}: at least {} overall ({} CI, {})", candidate,
                 RatioWords(slower ? e.low : e.high, digits), level, Runs(e));
    }
    const std::string margin =
        e.equivalent ? Say(", within the ±{} % margin", Shortest(e.marginPercent)) : "";
    return Say("{}: {} overall ({} CI {}, {}{})", candidate, RatioWords(e.ratio, digits), level,
               IntervalWords(e.low, e.high, digits), Runs(e), margin);
  }
  if (e.equivalent) {
    return Say("{}: the same within ±{} % overall (90 % CI {}, {})", candidate,
               Shortest(e.marginPercent), IntervalWords(e.sameLow, e.sameHigh, Digits(0, false)),
               Runs(e));
  }
  const bool few = std::min(e.runs, e.baselineRuns) < stats::kEnoughRuns;
  return Say(few ? "{}: too few runs to tell, between {} and {} overall ({} CI, {})"
                 : "{}: no difference shown, between {} and {} overall ({} CI, {})",
             candidate, RatioWords(e.low, 1), RatioWords(e.high, 1), level, Runs(e));
}

std::string DifferenceWords(const Estimate& e) {
  // Extra decimals are used only for a significant estimate, whose interval excludes 1. The
  // interval itself is not mentioned, even when one end is open.
  return RatioWords(e.ratio, Digits(e.ratio > 1 ? e.low - 1 : e.high - 1, e.significant));
}

std::string OverallVerdict(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                           const LabelComparison& comparison) {
  return VerdictLine(logs[comparison.label].label, logs[analysis.baseline].label, "",
                     comparison.composite);
}

std::string SeriesVerdict(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                          const LabelComparison& comparison, Series series) {
  // The enumerator's value is the index into comparison.series, so the order of Series and of that
  // container must agree.
  return VerdictLine(logs[comparison.label].label, logs[analysis.baseline].label,
                     Say(" at {}", SeriesTitle(series)),
                     comparison.series[static_cast<int>(series)]);
}

std::string NoTestText(const Estimate& estimate) {
  switch (estimate.reason) {
    case NoTest::kNone:
      return "";
    case NoTest::kOneRun:
      return Tr("one run: no comparison");
    case NoTest::kNoMeasuredRun:
      return Tr("no run with a measurement on one side");
    case NoTest::kNoSharedSeries:
      return Tr("no series that both labels have with two runs or more");
    case NoTest::kRefused:
      // The refusal is read for this reason alone. Its text follows a colon in the verdicts, which
      // is why these phrases start in lower case and have no full stop.
      return RefusalText(estimate.refusal);
  }
  return "";
}

std::string RefusalText(stats::Refusal reason) {
  switch (reason) {
    case stats::Refusal::kNone:
      return Tr("no reason");
    case stats::Refusal::kTooFewRuns:
      return Tr("fewer than two runs on a side");
    case stats::Refusal::kNotPositive:
      return Tr("a run value of zero or below cannot enter a log-scale comparison");
    case stats::Refusal::kNegative:
      return Tr("a run value below zero is not a time");
    case stats::Refusal::kAllZero:
      return Tr("both labels read zero in every run");
    case stats::Refusal::kNotFinite:
      return Tr("a value that is not a finite number");
    case stats::Refusal::kNoSpread:
      return Tr("every value is the same, so the noise cannot be measured");
    case stats::Refusal::kNoWithinRun:
      return Tr("no run has two measurements, so the within-run spread is unknown");
    case stats::Refusal::kBeyondReach:
      // The limit is taken from the constant, so the sentence follows when it changes.
      return Say("more than {} runs a label would be needed", stats::kMostRunsNeeded);
  }
  return Tr("no reason");
}

}  // namespace kalvor
