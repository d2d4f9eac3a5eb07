// What the store holds, read for the commands and the page.
#include <algorithm>
#include <tuple>

#include "fleet/store.h"
#include "fleet/store_sql.h"

namespace kalvor::fleet {
namespace {

// Expects the column order that MachineRuns, ForEachRunSince and ForEachRun select: the machine's
// key, start, segment, then the values from column 3 on in the order of kAllSeries.
RunRow ReadRunRow(CStatement& row) {
  RunRow run;
  run.machine = row.Text(0);
  run.start = row.Integer(1);
  run.segment = static_cast<int>(row.Integer(2));
  for (int s = 0; s < kSeriesCount; ++s) run.values[s] = row.OptionalReal(3 + s);
  return run;
}

// A segment and its configuration from the row's columns from `first` on:
// segment, first, last, runs, configuration, then the configuration's fields.
SegmentInfo ReadSegmentInfo(CStatement& row, int first) {
  SegmentInfo info;
  info.segment.number = static_cast<int>(row.Integer(first));
  info.segment.first = row.Integer(first + 1);
  info.segment.last = row.Integer(first + 2);
  info.segment.runs = row.Integer(first + 3);
  // Empty for a segment without a configuration. The left join then gives NULL in the field
  // columns too, so the fields below stay empty as well.
  info.segment.configuration = row.OptionalInteger(first + 4);
  for (int f = 0; f < kConfigurationFields; ++f)
    info.configuration.fields[f] = row.OptionalText(first + 5 + f);
  return info;
}

// ", c.adapter, c.driver, ...": the configuration's fields of the join.
std::string ConfigurationColumns() {
  std::string fields;
  // Each name brings its own leading comma, so this text has to follow another column in the
  // SELECT.
  for (const char* field : kConfigurationFieldNames) fields += std::string(", c.") + field;
  return fields;
}

}  // namespace

// Gives the machines without their runs and segments, which Machines adds.
std::vector<MachineInfo> CFleetStore::MachineList() {
  std::vector<MachineInfo> machines;
  CStatement& select = Statement("SELECT id, key, name, from_record FROM machines");
  while (select.Step()) {
    MachineInfo machine;
    machine.id = select.Integer(0);
    machine.key = select.Text(1);
    machine.name = select.Text(2);
    machine.fromRecord = select.Integer(3) != 0;
    machines.push_back(machine);
  }
  // Sorted here and not in SQL, so that the order does not depend on the database's collation.
  // Machines that share a name are ordered by key, which is unique.
  std::sort(machines.begin(), machines.end(), [](const MachineInfo& a, const MachineInfo& b) {
    return a.name != b.name ? a.name < b.name : a.key < b.key;
  });
  return machines;
}

// Reads all segments with one query and hands them out in memory, instead of one query for each
// machine.
std::vector<MachineInfo> CFleetStore::Machines() {
  std::vector<MachineInfo> machines = MachineList();
  std::map<std::int64_t, std::size_t> index;
  // Positions are taken after MachineList has sorted; the vector must keep its order until the
  // segments are handed out.
  for (std::size_t i = 0; i < machines.size(); ++i) index[machines[i].id] = i;
  std::vector<std::pair<std::int64_t, SegmentInfo>> segments;
  {
    // The left join keeps segments that have no configuration; an inner join would drop them and
    // their runs from the totals.
    CStatement& select = Statement(
        "SELECT s.machine, s.segment, s.first, s.last, s.runs, s.configuration" +
        ConfigurationColumns() + " FROM segments s LEFT JOIN configurations c ON c.id = s.configuration");
    while (select.Step()) segments.push_back({select.Integer(0), ReadSegmentInfo(select, 1)});
  }
  for (auto& [machine, info] : segments) {
    const auto found = index.find(machine);
    // A segment whose machine is not in the list read before it is passed over.
    if (found == index.end()) continue;
    // The total is the sum of the segments' run counts, with no query on runs. It is taken before
    // info is moved from.
    machines[found->second].runs += info.segment.runs;
    machines[found->second].segments.push_back(std::move(info));
  }
  for (MachineInfo& machine : machines) {
    // The query asks for no order, so each machine's segments are put in order of number here.
    std::sort(machine.segments.begin(), machine.segments.end(),
              [](const SegmentInfo& a, const SegmentInfo& b) {
                return a.segment.number < b.segment.number;
              });
  }
  return machines;
}

// Within each machine the entries are in rising segment number, which comes from the query's ORDER
// BY. A segment without a configuration is listed with an empty id.
std::map<std::int64_t, std::vector<SegmentConfiguration>> CFleetStore::SegmentConfigurations() {
  std::map<std::int64_t, std::vector<SegmentConfiguration>> segments;
  CStatement& select = Statement(
      "SELECT machine, segment, configuration FROM segments ORDER BY machine, segment");
  while (select.Step()) {
    segments[select.Integer(0)].push_back(
        {static_cast<int>(select.Integer(1)), select.OptionalInteger(2)});
  }
  return segments;
}

// Reads the field columns straight from the table and leaves the id caches used for adding
// untouched.
std::map<std::int64_t, Configuration> CFleetStore::Configurations() {
  std::map<std::int64_t, Configuration> configurations;
  std::string fields;
  for (const char* field : kConfigurationFieldNames) fields += std::string(", ") + field;
  CStatement& select = Statement("SELECT id" + fields + " FROM configurations");
  while (select.Step()) {
    Configuration& configuration = configurations[select.Integer(0)];
    for (int f = 0; f < kConfigurationFields; ++f) configuration.fields[f] = select.OptionalText(1 + f);
  }
  return configurations;
}

// Holds the runs of one machine at a time and not the whole table. Rows come sorted by machine, so
// a new id ends the group: rows of machines 1, 1, 2 give a visit for 1 with two runs, then one for
// 2 with one run. The vector is cleared after a visit, so a visitor that keeps runs has to copy
// them.
void CFleetStore::ForEachMachineRuns(
    const std::function<void(std::int64_t machine, const std::vector<MachineRun>& runs)>& visit) {
  CStatement& select = Statement("SELECT machine, " + MachineRunColumns() +
                                 " FROM runs ORDER BY machine, start, digest");
  std::vector<MachineRun> runs;
  std::int64_t machine = 0;
  while (select.Step()) {
    const std::int64_t of = select.Integer(0);
    // On the first row runs is empty, so the starting 0 in machine is not taken for a real id.
    if (!runs.empty() && of != machine) {
      visit(machine, runs);
      runs.clear();
    }
    machine = of;
    runs.push_back(ReadMachineRun(select, 1));
  }
  // The last machine has no following row to end its group, so it is visited here. An empty table
  // leads to no visit.
  if (!runs.empty()) visit(machine, runs);
}

// Tries the text as a key first and as a name only if no key matches, so a key wins over another
// machine's equal name. Names may repeat; the lowest key is then taken.
std::optional<MachineInfo> CFleetStore::FindMachine(const std::string& keyOrName) {
  std::optional<MachineInfo> machine;
  for (const char* column : {"key", "name"}) {
    CStatement& select = Statement(std::string("SELECT id, key, name, from_record FROM machines "
                                               "WHERE ") + column + " = $1 ORDER BY key");
    select.Bind(1, keyOrName);
    if (select.Step()) {
      machine = MachineInfo();
      machine->id = select.Integer(0);
      machine->key = select.Text(1);
      machine->name = select.Text(2);
      machine->fromRecord = select.Integer(3) != 0;
    }
    // At most one row was read, so the select is reset before the next one runs.
    select.Reset();
    if (machine) break;
  }
  if (!machine) return machine;
  CStatement& segments = Statement(
      "SELECT s.segment, s.first, s.last, s.runs, s.configuration" + ConfigurationColumns() +
      " FROM segments s LEFT JOIN configurations c ON c.id = s.configuration"
      " WHERE s.machine = $1 ORDER BY s.segment");
  segments.Bind(1, machine->id);
  while (segments.Step()) {
    SegmentInfo info = ReadSegmentInfo(segments, 0);
    machine->runs += info.segment.runs;
    machine->segments.push_back(std::move(info));
  }
  return machine;
}

// Runs with the same start are ordered by digest, which keeps the order the same from call to
// call. A machine without runs gives an empty list.
std::vector<RunRow> CFleetStore::MachineRuns(std::int64_t machine) {
  std::vector<RunRow> runs;
  CStatement& select = Statement("SELECT m.key, r.start, r.segment, " + ValueColumns("r.") +
                                 " FROM runs r JOIN machines m ON m.id = r.machine"
                                 " WHERE r.machine = $1 ORDER BY r.start, r.digest");
  select.Bind(1, machine);
  while (select.Step()) runs.push_back(ReadRunRow(select));
  return runs;
}

std::vector<KnownChange> CFleetStore::MachineChanges(std::int64_t machine) {
  std::vector<KnownChange> changes;
  CStatement& select = Statement(
      "SELECT segment, at, field, from_value, to_value FROM changes WHERE machine = $1");
  select.Bind(1, machine);
  while (select.Step()) {
    changes.push_back({static_cast<int>(select.Integer(0)), select.Integer(1), select.Text(2),
                       select.OptionalText(3), select.OptionalText(4)});
  }
  // A field's place in kConfigurationFieldNames. A name not in that list gets the position past
  // the end and sorts after the known ones.
  const auto order = [](const std::string& field) {
    return std::find_if(std::begin(kConfigurationFieldNames), std::end(kConfigurationFieldNames),
                        [&](const char* name) { return field == name; }) -
           std::begin(kConfigurationFieldNames);
  };
  // By segment, then in the order of the configuration's fields, which SQL could not give from the
  // names alone.
  std::sort(changes.begin(), changes.end(), [&](const KnownChange& a, const KnownChange& b) {
    return a.segment != b.segment ? a.segment < b.segment : order(a.field) < order(b.field);
  });
  return changes;
}

// Includes runs that start exactly at since. Runs come in order of time across all machines, and
// those with the same start by machine key, then digest.
void CFleetStore::ForEachRunSince(std::int64_t since,
                                  const std::function<void(const RunRow&)>& visit) {
  CStatement& select = Statement("SELECT m.key, r.start, r.segment, " + ValueColumns("r.") +
                                 " FROM runs r JOIN machines m ON m.id = r.machine"
                                 " WHERE r.start >= $1 ORDER BY r.start, m.key, r.digest");
  select.Bind(1, since);
  while (select.Step()) visit(ReadRunRow(select));
}

// Asks for no order, which spares sorting the whole table, so a visitor must not rely on one.
void CFleetStore::ForEachRun(const std::function<void(const RunRow&)>& visit) {
  CStatement& select = Statement("SELECT m.key, r.start, r.segment, " + ValueColumns("r.") +
                                 " FROM runs r JOIN machines m ON m.id = r.machine");
  while (select.Step()) visit(ReadRunRow(select));
}

// Ordered by time only; changes at the same moment may come in any order.
std::vector<ChangeRow> CFleetStore::Changes() {
  std::vector<ChangeRow> changes;
  CStatement& select = Statement(
      "SELECT m.key, c.segment, c.at, c.field, c.from_value, c.to_value FROM changes c "
      "JOIN machines m ON m.id = c.machine ORDER BY c.at");
  while (select.Step()) {
    changes.push_back({select.Text(0),
                       {static_cast<int>(select.Integer(1)), select.Integer(2), select.Text(3),
                        select.OptionalText(4), select.OptionalText(5)}});
  }
  return changes;
}

std::int64_t CFleetStore::RunCount() {
  CStatement& select = Statement("SELECT count(*) FROM runs");
  const std::int64_t count = select.Step() ? select.Integer(0) : 0;
  select.Reset();
  return count;
}

}  // namespace kalvor::fleet

namespace kalvor::fleet {

// Sums the latest segment of each machine into groups with the same adapter, driver and renderer.
// Configurations that differ only in other fields fall into one group, and older segments do not
// count.
std::vector<GroupSummary> CFleetStore::Groups() {
  std::map<std::tuple<std::optional<std::string>, std::optional<std::string>,
                      std::optional<std::string>>,
           GroupSummary>
      groups;
  // The group of each configuration, its texts read once.
  std::map<std::optional<std::int64_t>, GroupSummary*> groupOf;
  // The latest segment of each machine (none after it), once for each series
  // it has; in the order of the segments' key, so with no sort.
  CStatement& select = Statement(
      "SELECT s.machine, s.runs, s.configuration, c.adapter, c.driver, c.renderer, ss.series, "
      "ss.count, ss.sum_log, ss.sum_log_squares FROM segments s "
      "LEFT JOIN configurations c ON c.id = s.configuration "
      "LEFT JOIN segment_series ss ON ss.machine = s.machine AND ss.segment = s.segment "
      "WHERE NOT EXISTS (SELECT 1 FROM segments n WHERE n.machine = s.machine AND "
      "n.segment > s.segment) ORDER BY s.machine");
  while (select.Step()) {
    // A configuration id seen for the first time gives a null pointer here, set below through the
    // reference. Segments without a configuration share the empty id.
    GroupSummary*& of = groupOf[select.OptionalInteger(2)];
    if (of == nullptr) {
      const std::optional<std::string> adapter = select.OptionalText(3),
                                       driver = select.OptionalText(4),
                                       renderer = select.OptionalText(5);
      // Several ids may lead to the same group. The pointer stays good as groups grows, since a
      // std::map does not move its elements.
      of = &groups[{adapter, driver, renderer}];
      of->adapter = adapter;
      of->driver = driver;
      of->renderer = renderer;
    }
    GroupSummary& group = *of;
    const std::int64_t machine = select.Integer(0);
    // A segment comes once for each of its series, and the order by machine keeps those rows
    // together, so comparing with the last machine is enough. A segment of 40 runs with 3 series
    // thus adds 40 runs, not 120.
    if (group.machines.empty() || group.machines.back() != machine) {
      group.machines.push_back(machine);
      group.runs += select.Integer(1);
    }
    // A segment without series rows still counts with its machine and runs, but has no sums to
    // add.
    if (select.IsNull(6)) continue;
    const std::string series = select.Text(6);
    for (int s = 0; s < kSeriesCount; ++s) {
      if (series != SeriesKey(kAllSeries[s])) continue;
      // Counts, sums of logs and sums of their squares can simply be added across machines, which
      // means or deviations could not.
      group.series[s].count += select.Integer(7);
      group.series[s].sumLog += select.Real(8);
      group.series[s].sumLogSquares += select.Real(9);
    }
  }
  std::vector<GroupSummary> summaries;
  for (auto& entry : groups) summaries.push_back(std::move(entry.second));
  // Largest groups first. The stable sort leaves groups of equal size in the map's order of
  // adapter, driver and renderer.
  std::stable_sort(summaries.begin(), summaries.end(), [](const GroupSummary& a, const GroupSummary& b) {
    return a.machines.size() > b.machines.size();
  });
  return summaries;
}

}  // namespace kalvor::fleet
