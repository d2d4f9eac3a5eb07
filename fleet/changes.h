// What changed across the fleet: each known configuration change judged once
// over every machine it reached, with the machine as the unit, and steps
// inside a segment that no change explains.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

// Every event of the store from `since` on, newest first. A change that
// reached several machines (the same field, from and to, and for a driver the
// same card) is one event per series, pooled over them.
std::vector<ChangeEvent> FindChanges(CFleetStore& store, std::int64_t since,
                                     int runsAroundChange);

}  // namespace kalvor::fleet
