// A machine's runs split into segments of one configuration each, with the
// per-series sums that later analysis reads instead of the runs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fleet/configuration.h"
#include "report/model/log_model.h"

namespace kalvor::fleet {

struct MachineRun {
  std::int64_t id = 0;  // the store's; 0 for a run not stored yet
  std::int64_t start = 0;
  std::int64_t digest = 0;
  std::optional<std::int64_t> configuration;  // none for a run without a record
  int segment = 0;                            // from 1; 0 until derived
  std::optional<double> values[kSeriesCount];  // by Series, in seconds
};

// Of the logs of a segment's run values of one series.
struct SeriesSums {
  std::int64_t count = 0;
  double sumLog = 0.0, sumLogSquares = 0.0;
};

struct Segment {
  int number = 0;  // from 1, in time order
  std::int64_t first = 0, last = 0;
  std::int64_t runs = 0;
  std::optional<std::int64_t> configuration;
  SeriesSums series[kSeriesCount];
};

// One field that differs from the previous segment's configuration.
struct KnownChange {
  int segment = 0;  // the segment it starts
  std::int64_t at = 0;
  std::string field;
  std::optional<std::string> from, to;
};

// Orders the runs by start and numbers their segments: a run whose
// configuration differs from its segment's starts the next one. A run
// without a configuration joins the segment it falls in and never starts
// one.
std::vector<Segment> DeriveSegments(std::vector<MachineRun>* runs);

// Every field that changes from one segment to the next.
std::vector<KnownChange> ChangesBetween(const std::vector<Segment>& segments,
                                        const std::map<std::int64_t, Configuration>& configurations);

}  // namespace kalvor::fleet
