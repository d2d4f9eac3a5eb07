#include "report/words/report_words.h"

#include <fmt/format.h>

#include <utility>

namespace kalvor {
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
  const char* titles[kSeriesCount] = {"open",
                                      "zoom",
                                      "rotation, edges",
                                      "display-mode switch",
                                      "regenerations",
                                      "rotation, shaded"};
  return titles[static_cast<int>(series)];
}

std::string RunCounts(const LabelSummary& label) {
  return fmt::format("{} runs, {} compared, {} incomplete, {} damaged", label.runs, label.compared,
                     label.incomplete, label.damaged);
}

std::string ResolutionLine(const Estimate& estimate) {
  if (!estimate.tested) return "";
  std::string line =
      estimate.runs == estimate.baselineRuns
          ? fmt::format("with {} runs a side", estimate.runs)
          : fmt::format("with {} runs against {}", estimate.runs, estimate.baselineRuns);
  line += fmt::format(", only differences beyond \u00b1{:.1f} % can be told from noise",
                      estimate.resolvablePercent);
  if (estimate.runsFor5 && estimate.runsFor10) {
    line += fmt::format("; finding 5 % takes about {} runs a label, 10 % about {}",
                        *estimate.runsFor5, *estimate.runsFor10);
  }
  return line;
}

std::string DamageText(unsigned damage) {
  const std::pair<unsigned, const char*> names[] = {{kCountMismatch, "count mismatch"},
                                                    {kMissingFigure, "missing figure"},
                                                    {kRefusedFigure, "refused figure"},
                                                    {kInterleaved, "interleaved with another run"},
                                                    {kFailedRun, "failed"}};
  std::string text;
  for (const auto& [flag, name] : names) {
    if ((damage & flag) == 0) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

std::string FailureText(const RunContext& context) {
  std::string reason;
  for (const FailedCall& call : context.failedCalls) {
    reason += (reason.empty() ? "" : ", ") + call.call + " returned " + std::to_string(call.code) +
              (call.count > 1 ? " (" + std::to_string(call.count) + " calls)" : "");
  }
  if (context.unlistedFailures > 0) {
    reason += (reason.empty() ? "" : ", ") + std::to_string(context.unlistedFailures) +
              " more failed calls";
  }
  if (!reason.empty()) reason = "host calls failed: " + reason;
  std::string log;
  if (!context.logOpened) {
    log = context.logFailure == "held" ? "Kalvor.log was held by another program"
                                       : "Kalvor.log could not be written";
  } else if (context.logAccepted < context.logGiven) {
    log = "Kalvor.log took " + std::to_string(context.logAccepted) + " of " +
          std::to_string(context.logGiven) + " bytes";
  }
  if (!reason.empty() && !log.empty()) reason += "; ";
  return reason + log;
}

std::string RunFailureText(const LabelledLog& log, std::size_t run) {
  if (run >= log.contexts.size() || !log.contexts[run]) return "";
  return FailureText(*log.contexts[run]);
}

std::string RunDamageText(const LabelledLog& log, std::size_t run) {
  const std::string failure = RunFailureText(log, run);
  return DamageText(log.log.runs[run].damage) + (failure.empty() ? "" : ": " + failure);
}

std::string UnmatchedRecordText(const std::string& recordPath, const LabelledLog& log,
                                const RunContext& record) {
  const std::string failure = FailureText(record);
  return recordPath + (record.line > 0 ? ":" + std::to_string(record.line) : "") +
         ": the run that started " + Readable(record.start) + " is not in " + log.path +
         (failure.empty() ? "" : ": " + failure);
}

const char* MeasuredFieldName(MeasuredField field) {
  switch (field) {
    case MeasuredField::kModel:
      return "model";
    case MeasuredField::kHost:
      return "host";
    case MeasuredField::kSystem:
      return "system";
    case MeasuredField::kProcessor:
      return "processor";
    case MeasuredField::kAdapter:
      return "adapter";
    case MeasuredField::kRenderer:
      return "OpenGL renderer";
    case MeasuredField::kGlVersion:
      return "OpenGL version";
    case MeasuredField::kKalvorVersion:
      return "Kalvor version";
    case MeasuredField::kCounts:
      return "counts";
  }
  return "";
}

std::string MeasuredValueText(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) {
    text += (text.empty() ? "" : "; ") + (value.empty() ? std::string("unknown") : value);
  }
  return text.empty() ? "not recorded" : text;
}

}  // namespace kalvor
