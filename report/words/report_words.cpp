#include "report/words/report_words.h"

#include <fmt/format.h>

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

}  // namespace kalvor
