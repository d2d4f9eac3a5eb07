// What changed across the fleet: each known configuration change judged once
// over every machine it reached, with the machine as the unit, and steps
// inside a segment that no change explains.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fleet/store.h"

namespace kalvor::fleet {

enum class ChangeKind { kKnown, kUnannounced };
enum class ChangeVerdict { kSlower, kFaster, kNoDifference, kTooFewRuns };

// Runs judged on each side of a known change, unless set.
inline constexpr int kDefaultRunsAroundChange = 10;

struct MachineRef {
  std::string id;  // the machine's key
  std::string name;
};

// One event judged on one series, or on every series together ("overall").
struct ChangeEvent {
  ChangeKind kind = ChangeKind::kKnown;
  // The first field that changed, by kConfigurationFieldNames' order; none
  // for an unannounced step.
  std::optional<std::string> field, from, to;
  std::optional<std::string> adapter;  // for a driver change: the card it ran on
  std::int64_t when = 0;  // the first run after the change, the earliest of its machines
  std::optional<MachineRef> machine;  // an unannounced step's; none when pooled
  int machines = 0;                   // judged
  int machinesTooFewRuns = 0;
  std::string series;  // "overall" or the series' key
  std::optional<double> ratio, low, high;  // after / before, with the interval
  double confidence = 0.95;
  std::optional<double> tau;  // the between-machine sd of the log ratio, where pooled
  bool significant = false;
  ChangeVerdict verdict = ChangeVerdict::kTooFewRuns;
  std::vector<MachineRef> outlying;  // machines beyond the pooled effect
};

// Index of the figure of every series together, after the series.
inline constexpr int kOverall = kSeriesCount;
inline constexpr int kFigures = kSeriesCount + 1;

// One machine's runs on each side of a change, as logs per figure (the
// series, then each run's mean log over the series both sides have).
struct MachineSides {
  MachineRef machine;
  std::vector<double> before[kFigures], after[kFigures];
};

// One machine's difference of mean logs after - before on one figure, with
// what its sides give towards the pooled within-machine variance.
struct MachineDifference {
  double difference;
  double squares;      // sum of squared deviations, both sides
  int degrees;         // runs - 2
  double inverseRuns;  // 1 / runs before + 1 / runs after
};

// A change as the fleet pools it: of each machine it reached only what the
// judging reads, a few numbers a figure, so that a change over the whole
// fleet never holds its machines' runs.
struct PendingChange {
  std::string field;
  std::optional<std::string> from, to, adapter;
  std::int64_t when = 0;

  // Folds in one more machine's runs on each side. The machines are pooled
  // in the order of `order` (the machines' order by name), whatever the
  // order they come in.
  void Add(const MachineSides& sides, std::size_t order);

  struct Figure {
    // The machines with enough runs on both sides: index in `machines`.
    std::vector<std::pair<std::size_t, MachineDifference>> judged;
    int tooFewRuns = 0;
    // The first judged machine's logs, kept while it is the only one: a
    // machine alone is judged on its own runs.
    std::vector<double> onlyBefore, onlyAfter;
  };
  std::vector<MachineRef> machines;  // in the order added
  std::vector<std::size_t> orders;   // of each of them
  Figure figures[kFigures];
};

// Appends the change's events: overall at 95 %, then each series that some
// machine has on both sides at 1 - 0.05 / k.
void JudgeChange(const PendingChange& change, std::vector<ChangeEvent>* events);

// Every event of the store from `since` on, newest first. A change that
// reached several machines (the same field, from and to, and for a driver the
// same card) is one event per series, pooled over them.
std::vector<ChangeEvent> FindChanges(CFleetStore& store, std::int64_t since,
                                     int runsAroundChange);

}  // namespace kalvor::fleet
