/*
 * Builds the sentences and names that several of the report's outputs share, in the report's
 * language. Damage flags become words in DamageText and a run's record becomes a reason in
 * FailureText; RunDamageText and RecordWarningText join such a reason to what they already say. An
 * empty string means there is nothing to tell, and the callers here test for it before they add a
 * separator.
 */
#include "report/words/report_words.h"

#include <fmt/format.h>

#include <utility>

#include "report/words/language.h"

namespace kalvor {
// The levels and the 0.05 are written out in the text, so a change to how the tests are made has
// to be carried over here by hand, and to the translation, which is found by this exact text.
const char kMethodText[] =
    "The run is the unit. Open, zoom and the display-mode switch are measured once a run; "
    "rotations and regenerations repeatedly, and a run's first measurement of each is its "
    "warm-up, shown apart and left out when the run has more. A run's value of a series is the "
    "median of the rest. Only complete, undamaged runs are compared. Each label is compared "
    "with the baseline by Welch's t test on the logs of the run values: the ratio of the "
    "geometric means with its 95 % interval; a difference is declared exactly when the "
    "interval excludes 1. The headline is the overall figure, tested the same way over each "
    "run's mean of its log series values. The per-series lines are secondary: their intervals "
    "are simultaneous over the series compared (Bonferroni: each at 1 - 0.05 / k for k series), "
    "so that all of them hold together at 95 %. Times are in seconds, as the logging "
    "machine's local clock gave them (zone unknown).";

const char* SeriesTitle(Series series) {
  // The order must follow the values of Series. The array is local, but what is returned points to
  // a literal or the catalog, so it outlives the call.
  const char* titles[kSeriesCount] = {"open",
                                      "zoom",
                                      "rotation, edges",
                                      "display-mode switch",
                                      "regenerations",
                                      "rotation, shaded"};
  return Tr(titles[static_cast<int>(series)]);
}

std::string RunCounts(const LabelSummary& label) {
  return Say("{} runs, {} compared, {} incomplete, {} damaged", label.runs, label.compared,
             label.incomplete, label.damaged);
}

// The line starts in lower case and ends without a stop, for use within a sentence.
std::string ResolutionLine(const Estimate& estimate) {
  if (!estimate.tested) return "";
  std::string line = estimate.runs == estimate.baselineRuns
                         ? Say("with {} runs a side", estimate.runs)
                         : Say("with {} runs against {}", estimate.runs, estimate.baselineRuns);
  line += Say(", only differences beyond ±{} % can be told from noise",
              Fixed(estimate.resolvablePercent, 1));
  // Both counts are needed, as one message names them together; with either missing the line ends
  // after the noise limit.
  if (estimate.runsFor5 && estimate.runsFor10) {
    line += Say("; finding 5 % takes about {} runs a label, 10 % about {}", *estimate.runsFor5,
                *estimate.runsFor10);
  }
  return line;
}

std::string DamageText(unsigned damage) {
  // The order of this table, not that of the bits, sets the order of the words: a mismatch in a
  // failed run gives "count mismatch, failed". A flag not listed here adds no words, so a new one
  // needs a row.
  const std::pair<unsigned, const char*> names[] = {{kCountMismatch, "count mismatch"},
                                                    {kMissingFigure, "missing figure"},
                                                    {kRefusedFigure, "refused figure"},
                                                    {kInterleaved, "interleaved with another run"},
                                                    {kFailedRun, "failed"}};
  std::string text;
  for (const auto& [flag, name] : names) {
    if ((damage & flag) == 0) continue;
    if (!text.empty()) text += ", ";
    text += Tr(name);
  }
  return text;
}

// Joins two independent parts, the failed host calls and the state of the log, with "; " only when
// both exist. A call with code 5 and count 3 reads "... returned 5 (3 calls)"; a count of 1 is not
// shown.
std::string FailureText(const RunContext& context) {
  std::string reason;
  for (const FailedCall& call : context.failedCalls) {
    reason += (reason.empty() ? "" : ", ") + Say("{} returned {}", call.call, call.code) +
              (call.count > 1 ? Say(" ({} calls)", call.count) : "");
  }
  if (context.unlistedFailures > 0) {
    reason += (reason.empty() ? "" : ", ") + Say("{} more failed calls", context.unlistedFailures);
  }
  if (!reason.empty()) reason = Say("host calls failed: {}", reason);
  std::string log;
  // The bytes are compared only when the log was opened, so a log that could not be opened is not
  // also reported as cut short.
  if (!context.logOpened) {
    log = Tr(context.logFailure == "held" ? "Kalvor.log was held by another program"
                                          : "Kalvor.log could not be written");
  } else if (context.logAccepted < context.logGiven) {
    log = Say("Kalvor.log took {} of {} bytes", context.logAccepted, context.logGiven);
  }
  if (!reason.empty() && !log.empty()) reason += "; ";
  return reason + log;
}

std::string RunFailureText(const LabelledLog& log, std::size_t run) {
  // A run past the end of the contexts or with an empty one has no record, which gives no reason
  // rather than an error.
  if (run >= log.contexts.size() || !log.contexts[run]) return "";
  return FailureText(*log.contexts[run]);
}

std::string RunDamageText(const LabelledLog& log, std::size_t run) {
  const std::string failure = RunFailureText(log, run);
  // Unlike the contexts, the log's runs are indexed without a check, so run must be a run of this
  // log.
  return DamageText(log.log.runs[run].damage) + (failure.empty() ? "" : ": " + failure);
}

std::string RecordWarningText(const RecordWarning& warning) {
  const std::string failure = warning.unmatched ? FailureText(*warning.unmatched) : "";
  return warning.text + (failure.empty() ? "" : ": " + failure);
}

const char* MeasuredFieldName(MeasuredField field) {
  switch (field) {
    case MeasuredField::kModel:
      return Tr("model");
    case MeasuredField::kHost:
      return Tr("host");
    case MeasuredField::kSystem:
      return Tr("system");
    case MeasuredField::kProcessor:
      return Tr("processor");
    case MeasuredField::kAdapter:
      return Tr("adapter");
    case MeasuredField::kRenderer:
      return Tr("OpenGL renderer");
    case MeasuredField::kGlVersion:
      return Tr("OpenGL version");
    case MeasuredField::kKalvorVersion:
      return Tr("Kalvor version");
    case MeasuredField::kCounts:
      return Tr("counts");
  }
  // Reached only by a field without a case above.
  return "";
}

std::string MeasuredValueText(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) {
    // An empty value still adds a word, so it keeps its place: "a" and an empty value give "a;
    // unknown". Text left empty after the loop thus means there were no records.
    text += (text.empty() ? "" : "; ") + (value.empty() ? std::string(Tr("unknown")) : value);
  }
  return text.empty() ? Tr("not recorded") : text;
}

}  // namespace kalvor
