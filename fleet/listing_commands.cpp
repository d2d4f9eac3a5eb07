// kalvor-fleet machines, history, runs and groups: what the store holds,
// as text or JSON.
#include <cmath>
#include <iostream>

#include "fleet/command_output.h"
#include "fleet/commands.h"
#include "fleet/fleet_time.h"
#include "fleet/store.h"

namespace kalvor::fleet {
namespace {

// The caller owns the store. MachinesCommand and GroupsCommand use it as a temporary that is gone
// when their statement ends, so they keep whole results; HistoryCommand and RunsCommand hold it in
// a variable because they go on asking it.
std::unique_ptr<CFleetStore> OpenForReading(const CommonOptions& options) {
  return CFleetStore::Open(options.store, false);
}

// For text output only: an absent value prints as "-", while one that is present but empty prints
// as nothing. The JSON side uses OptionalJson instead.
std::string Field(const std::optional<std::string>& value) { return value ? *value : "-"; }

// Shared by machines and history, so a segment has the same shape in both documents.
Json SegmentJson(const SegmentInfo& info) {
  Json segment;
  segment["first"] = IsoMilliseconds(info.segment.first);
  segment["last"] = IsoMilliseconds(info.segment.last);
  segment["runs"] = info.segment.runs;
  segment["configuration"] = ConfigurationJson(info.configuration);
  return segment;
}

// only is an index into kAllSeries, or negative for all of them. A selected series the run has no
// value for keeps its key with null, so a reader can tell "not measured" from "not asked for".
Json ValuesJson(const RunRow& run, int only) {
  Json values = Json::object();
  for (int s = 0; s < kSeriesCount; ++s) {
    if (only >= 0 && s != only) continue;
    // Both arms are made Json so that the conditional has one type.
    values[SeriesKey(kAllSeries[s])] = run.values[s] ? Json(*run.values[s]) : Json(nullptr);
  }
  return values;
}

// Makes the same selection as ValuesJson. Each entry brings its own two leading spaces, so the
// result can be put straight after the segment number, and an empty result leaves no trailing gap.
std::string ValuesText(const RunRow& run, int only) {
  std::string text;
  for (int s = 0; s < kSeriesCount; ++s) {
    if (only >= 0 && s != only) continue;
    // Starting from a std::string makes each + a string concatenation, whatever type SeriesKey
    // returns.
    text += std::string("  ") + SeriesKey(kAllSeries[s]) + " " +
            (run.values[s] ? ShortestNumber(*run.values[s]) : "-");
  }
  return text;
}

// Prints the first segment's configuration in full and after that only what differs from the
// segment before. If segment 2 changes just the renderer, its heading is followed by one "old ->
// new" line.
void PrintSegments(const MachineInfo& machine) {
  const SegmentInfo* previous = nullptr;
  for (const SegmentInfo& info : machine.segments) {
    std::cout << "  " << info.segment.number << ". " << IsoMilliseconds(info.segment.first)
              << " .. " << IsoMilliseconds(info.segment.last) << ", " << info.segment.runs
              << (info.segment.runs == 1 ? " run\n" : " runs\n");
    for (int f = 0; f < kConfigurationFields; ++f) {
      const auto& value = info.configuration.fields[f];
      // The fields are compared as optionals, so a value that appears or vanishes is a change too
      // and prints as "- -> value" or "value -> -".
      if (previous == nullptr) {
        std::cout << "     " << kConfigurationFieldNames[f] << ": " << Field(value) << "\n";
      } else if (previous->configuration.fields[f] != value) {
        std::cout << "     " << kConfigurationFieldNames[f] << ": "
                  << Field(previous->configuration.fields[f]) << " -> " << Field(value) << "\n";
      }
    }
    // Points into machine.segments, which stays unchanged during the loop, so no configuration is
    // copied.
    previous = &info;
  }
}

// The match is exact, case included. The -1 for an unknown name is also what ValuesJson and
// ValuesText take as "all series", so a caller must reject it before passing it on.
int SeriesIndex(const std::string& name) {
  for (int s = 0; s < kSeriesCount; ++s) {
    if (name == SeriesKey(kAllSeries[s])) return s;
  }
  return -1;
}

// Runs the body of a command and turns a std::exception into its message and status 1, the "work
// failed" status of the command line. Wrong arguments are answered with 2 before this is entered.
template <typename Work>
int Guarded(Work work) {
  try {
    return work();
  } catch (const std::exception& error) {
    return Message(1, error.what());
  }
}

}  // namespace

int MachinesCommand(const CommonOptions& options) {
  return Guarded([&] {
    const std::vector<MachineInfo> machines = OpenForReading(options)->Machines();
    // options.json selects one of three outputs: empty gives text only, a file name gives the file
    // and then the text, and "-" gives JSON alone. The early return keeps text out of the JSON on
    // standard output.
    if (!options.json.empty()) {
      Json document;
      document["schema_version"] = 1;
      document["machines"] = Json::array();
      for (const MachineInfo& machine : machines) {
        Json entry;
        entry["id"] = machine.key;
        entry["name"] = machine.name;
        entry["runs"] = machine.runs;
        entry["segments"] = Json::array();
        for (const SegmentInfo& info : machine.segments) entry["segments"].push_back(SegmentJson(info));
        document["machines"].push_back(entry);
      }
      WriteJson(options.json, document);
      if (options.json == "-") return 0;
    }
    for (const MachineInfo& machine : machines) {
      // The key is shown only where it adds something: name "ws12" with key "ab34" prints "ws12
      // (ab34)", while a machine whose name is its key prints it once.
      std::cout << machine.name << (machine.name != machine.key ? " (" + machine.key + ")" : "")
                << (machine.fromRecord ? "" : " [named by its folder]") << ": " << machine.runs
                << " runs, " << machine.segments.size()
                << (machine.segments.size() == 1 ? " segment\n" : " segments\n");
      PrintSegments(machine);
    }
    return 0;
  });
}

int HistoryCommand(const CommonOptions& options, const std::string& name,
                   const std::string& series) {
  const int only = series.empty() ? -1 : SeriesIndex(series);
  // Checked before the store is opened, so a mistyped series is a command line error even when the
  // store cannot be reached.
  if (!series.empty() && only < 0) return Message(2, "no series " + series + " (see --help)");
  return Guarded([&] {
    auto store = OpenForReading(options);
    const std::optional<MachineInfo> machine = store->FindMachine(name);
    // An unknown machine is an ordinary failure with status 1, reported without an exception.
    if (!machine) return Message(1, "no machine " + name + " in the store");
    const std::vector<RunRow> runs = store->MachineRuns(machine->id);
    const std::vector<KnownChange> changes = store->MachineChanges(machine->id);
    if (!options.json.empty()) {
      Json document;
      document["schema_version"] = 1;
      document["machine"] = {{"id", machine->key}, {"name", machine->name}};
      document["segments"] = Json::array();
      for (const SegmentInfo& info : machine->segments) document["segments"].push_back(SegmentJson(info));
      document["changes"] = Json::array();
      for (const KnownChange& change : changes) {
        document["changes"].push_back({{"when", IsoMilliseconds(change.at)},
                                       {"segment", change.segment},
                                       {"field", change.field},
                                       {"from", OptionalJson(change.from)},
                                       {"to", OptionalJson(change.to)}});
      }
      document["runs"] = Json::array();
      for (const RunRow& run : runs) {
        // A chosen series narrows the values, not the runs: a run without that series is still
        // listed, with null here and "-" in the text.
        document["runs"].push_back({{"start", IsoMilliseconds(run.start)},
                                    {"segment", run.segment},
                                    {"values", ValuesJson(run, only)}});
      }
      WriteJson(options.json, document);
      if (options.json == "-") return 0;
    }
    std::cout << machine->name << ": " << runs.size() << " runs\n";
    // next walks the changes alongside the runs and never goes back, so both lists have to come in
    // ascending segment order.
    std::size_t next = 0;
    int segment = 0;
    for (const RunRow& run : runs) {
      if (run.segment != segment) {
        segment = run.segment;
        // Changes of segments that have no run in the list are passed over unprinted. With runs in
        // segments 1 and 3 and changes in 2, 2 and 3, reaching segment 3 skips the first two and
        // prints the third.
        for (; next < changes.size() && changes[next].segment <= segment; ++next) {
          if (changes[next].segment != segment) continue;
          std::cout << "-- " << IsoMilliseconds(changes[next].at) << " "
                    << changes[next].field << ": " << Field(changes[next].from) << " -> "
                    << Field(changes[next].to) << "\n";
        }
      }
      std::cout << IsoMilliseconds(run.start) << "  segment " << run.segment << ValuesText(run, only)
                << "\n";
    }
    return 0;
  });
}

int RunsCommand(const CommonOptions& options, const std::string& since) {
  // Starts at the lowest time, so that without a date every run qualifies, and an empty optional
  // can only mean that ParseDate refused the text.
  std::optional<std::int64_t> from = std::int64_t(INT64_MIN);
  if (!since.empty()) from = ParseDate(since);
  if (!from) return Message(2, "--since takes a date, YYYY-MM-DD[THH:MM[:SS[.mmm]]]");
  return Guarded([&] {
    auto store = OpenForReading(options);
    const bool json = !options.json.empty();
    Json document;
    document["schema_version"] = 1;
    document["runs"] = Json::array();
    // Text goes out run by run as the store delivers them, while the JSON document grows in memory
    // and is written once the walk has finished. An exception midway therefore leaves lines
    // printed but no JSON written.
    store->ForEachRunSince(*from, [&](const RunRow& run) {
      if (json) {
        document["runs"].push_back({{"machine_id", run.machine},
                                    {"start", IsoMilliseconds(run.start)},
                                    {"segment", run.segment},
                                    {"values", ValuesJson(run, -1)}});
      }
      if (options.json != "-") {
        std::cout << run.machine << "  " << IsoMilliseconds(run.start) << "  segment "
                  << run.segment << ValuesText(run, -1) << "\n";
      }
    });
    if (json) WriteJson(options.json, document);
    return 0;
  });
}

int GroupsCommand(const CommonOptions& options) {
  return Guarded([&] {
    const std::vector<GroupSummary> groups = OpenForReading(options)->Groups();
    // Built even when no JSON is asked for, because the text below is printed from this document.
    Json document;
    document["schema_version"] = 1;
    document["groups"] = Json::array();
    for (const GroupSummary& group : groups) {
      Json entry;
      entry["adapter"] = OptionalJson(group.adapter);
      entry["driver"] = OptionalJson(group.driver);
      entry["renderer"] = OptionalJson(group.renderer);
      entry["machines"] = group.machines.size();
      entry["runs"] = group.runs;
      entry["series"] = Json::object();
      for (int s = 0; s < kSeriesCount; ++s) {
        const SeriesSums& sums = group.series[s];
        // A series with no runs is left out, which also avoids dividing by zero below.
        if (sums.count == 0) continue;
        // The mean comes from the sum of logarithms alone. Values 2 and 8 give a sumLog of about
        // 2.773, half of that is 1.386, and its exponential is 4.
        entry["series"][SeriesKey(kAllSeries[s])] = {
            {"runs", sums.count}, {"geometric_mean", std::exp(sums.sumLog / double(sums.count))}};
      }
      document["groups"].push_back(entry);
    }
    if (!options.json.empty()) {
      WriteJson(options.json, document);
      if (options.json == "-") return 0;
    }
    for (const Json& group : document["groups"]) {
      // The counts are streamed as Json numbers, but the names are fetched as std::string first,
      // since a streamed Json string would appear in quotes.
      std::cout << group["machines"] << " machines, " << group["runs"] << " runs: adapter "
                << (group["adapter"].is_null() ? "-" : group["adapter"].get<std::string>())
                << ", driver "
                << (group["driver"].is_null() ? "-" : group["driver"].get<std::string>())
                << ", renderer "
                << (group["renderer"].is_null() ? "-" : group["renderer"].get<std::string>())
                << "\n";
      for (const auto& [series, figures] : group["series"].items()) {
        std::cout << "  " << series << ": " << ShortestNumber(figures["geometric_mean"].get<double>())
                  << " s over " << figures["runs"] << " runs\n";
      }
    }
    return 0;
  });
}

}  // namespace kalvor::fleet
