// Adding a log's runs: only runs the store does not hold, each machine's
// segments, sums and changes derived again from all of its runs.
#include <set>
#include <utility>

#include "fleet/store.h"
#include "fleet/store_sql.h"

namespace kalvor::fleet {
namespace {

// Rows of one INSERT of runs.
const int kRunsPerInsert = 64;
const int kRunColumns = 5 + kSeriesCount;

std::string RunInsert(int rows) {
  std::string sql = "INSERT INTO runs (machine, start, digest, configuration, segment, " +
                    ValueColumns() + ") VALUES ";
  for (int r = 0; r < rows; ++r) {
    sql += r > 0 ? ", (" : "(";
    for (int c = 0; c < kRunColumns; ++c) {
      sql += (c > 0 ? ", $" : "$") + std::to_string(r * kRunColumns + c + 1);
    }
    sql += ")";
  }
  return sql + " ON CONFLICT DO NOTHING";
}

}  // namespace

void CFleetStore::BeginAdd() { m_db->BeginWrite(); }
void CFleetStore::CommitAdd() { m_db->Commit(); }
void CFleetStore::RollbackAdd() {
  m_db->Rollback();
  // Ids read in the transaction may be gone with it.
  m_configurationIds.clear();
  m_configurations.clear();
}

std::optional<AddCounts> CFleetStore::UnchangedLog(const std::string& path, const FileStamp& log,
                                                   const FileStamp& record) {
  CStatement& files = Statement(
      "SELECT log_size, log_modified, record_size, record_modified, runs, incomplete, damaged, "
      "without_record FROM files WHERE path = $1");
  files.Bind(1, path);
  if (!files.Step()) return std::nullopt;
  const FileStamp storedLog{files.Integer(0), files.Integer(1)};
  const FileStamp storedRecord{files.Integer(2), files.Integer(3)};
  if (!(storedLog == log) || !(storedRecord == record)) {
    files.Reset();
    return std::nullopt;
  }
  AddCounts counts;
  counts.files = 1;
  counts.known = files.Integer(4);
  counts.incomplete = files.Integer(5);
  counts.damaged = files.Integer(6);
  counts.withoutRecord = files.Integer(7);
  files.Reset();
  return counts;
}

AddCounts CFleetStore::AddLog(const LogRuns& log) {
  AddCounts counts;
  counts.files = 1;
  counts.incomplete = log.incomplete;
  counts.damaged = log.damaged;
  counts.withoutRecord = log.withoutRecord;
  // The machines in order of first appearance, each with its runs.
  std::vector<std::pair<std::int64_t, std::vector<const FoundRun*>>> machines;
  std::map<std::string, std::size_t> machineIndex;
  for (const FoundRun& run : log.runs) {
    const auto found = machineIndex.find(run.machineId);
    if (found != machineIndex.end()) {
      machines[found->second].second.push_back(&run);
      continue;
    }
    machineIndex[run.machineId] = machines.size();
    machines.push_back({MachineId(run), {&run}});
  }
  for (const auto& machine : machines) counts += AddMachineRuns(machine.first, machine.second);
  CStatement& file = Statement(
      "INSERT INTO files (path, log_size, log_modified, record_size, record_modified, runs, "
      "incomplete, damaged, without_record) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
      "ON CONFLICT (path) DO UPDATE SET log_size = excluded.log_size, "
      "log_modified = excluded.log_modified, record_size = excluded.record_size, "
      "record_modified = excluded.record_modified, runs = excluded.runs, "
      "incomplete = excluded.incomplete, damaged = excluded.damaged, "
      "without_record = excluded.without_record");
  file.Bind(1, log.path);
  file.Bind(2, log.log.size);
  file.Bind(3, log.log.modified);
  file.Bind(4, log.record.size);
  file.Bind(5, log.record.modified);
  file.Bind(6, static_cast<std::int64_t>(log.runs.size()));
  file.Bind(7, log.incomplete);
  file.Bind(8, log.damaged);
  file.Bind(9, log.withoutRecord);
  file.Step();
  return counts;
}

std::int64_t CFleetStore::MachineId(const FoundRun& run) {
  CStatement& machine = Statement(
      "INSERT INTO machines (key, name, from_record) VALUES ($1, $2, $3) "
      "ON CONFLICT (key) DO UPDATE SET name = excluded.name RETURNING id");
  machine.Bind(1, run.machineId);
  machine.Bind(2, run.machineName);
  machine.Bind(3, std::int64_t(run.fromRecord ? 1 : 0));
  if (!machine.Step()) throw StoreError("a machine could not be stored");
  const std::int64_t id = machine.Integer(0);
  machine.Reset();
  return id;
}

std::int64_t CFleetStore::ConfigurationId(const Configuration& configuration) {
  const std::string key = configuration.Key();
  const auto cached = m_configurationIds.find(key);
  if (cached != m_configurationIds.end()) return cached->second;
  std::string columns, parameters;
  for (int f = 0; f < kConfigurationFields; ++f) {
    columns += std::string(", ") + kConfigurationFieldNames[f];
    parameters += ", $" + std::to_string(f + 2);
  }
  CStatement& insert = Statement("INSERT INTO configurations (key" + columns + ") VALUES ($1" +
                                 parameters + ") ON CONFLICT (key) DO NOTHING");
  insert.Bind(1, key);
  for (int f = 0; f < kConfigurationFields; ++f) insert.Bind(f + 2, configuration.fields[f]);
  insert.Step();
  CStatement& select = Statement("SELECT id FROM configurations WHERE key = $1");
  select.Bind(1, key);
  if (!select.Step()) throw StoreError("a configuration could not be stored");
  const std::int64_t id = select.Integer(0);
  select.Reset();
  m_configurationIds[key] = id;
  m_configurations[id] = configuration;
  return id;
}

const Configuration& CFleetStore::ConfigurationById(std::int64_t id) {
  const auto cached = m_configurations.find(id);
  if (cached != m_configurations.end()) return cached->second;
  CStatement& select = Statement("SELECT key FROM configurations WHERE id = $1");
  select.Bind(1, id);
  if (!select.Step()) throw StoreError("the store lacks configuration " + std::to_string(id));
  const std::string key = select.Text(0);
  select.Reset();
  m_configurationIds[key] = id;
  return m_configurations[id] = Configuration::FromKey(key);
}

AddCounts CFleetStore::AddMachineRuns(std::int64_t machine,
                                      const std::vector<const FoundRun*>& found) {
  // The runs the store holds of the machine, and the segment each is in.
  std::vector<MachineRun> runs;
  std::set<std::pair<std::int64_t, std::int64_t>> stored;
  CStatement& select = Statement("SELECT start, digest, configuration, segment, " +
                                 ValueColumns() + " FROM runs WHERE machine = $1");
  select.Bind(1, machine);
  while (select.Step()) {
    MachineRun run;
    run.start = select.Integer(0);
    run.digest = select.Integer(1);
    run.configuration = select.OptionalInteger(2);
    run.segment = static_cast<int>(select.Integer(3));
    for (int s = 0; s < kSeriesCount; ++s) run.values[s] = select.OptionalReal(4 + s);
    stored.insert({run.start, run.digest});
    runs.push_back(run);
  }
  select.Reset();
  std::vector<int> storedSegments;
  for (const MachineRun& run : runs) storedSegments.push_back(run.segment);

  AddCounts counts;
  std::set<std::pair<std::int64_t, std::int64_t>> taken = stored;
  for (const FoundRun* run : found) {
    if (!taken.insert({run->start, run->digest}).second) {
      ++counts.known;
      continue;
    }
    MachineRun added;
    added.start = run->start;
    added.digest = run->digest;
    if (run->configuration) added.configuration = ConfigurationId(*run->configuration);
    for (int s = 0; s < kSeriesCount; ++s) added.values[s] = run->values[s];
    runs.push_back(added);
    ++counts.added;
  }
  if (counts.added == 0) return counts;

  // Remember which were stored and in which segment, across the sort.
  std::map<std::pair<std::int64_t, std::int64_t>, int> previous;
  for (std::size_t i = 0; i < storedSegments.size(); ++i)
    previous[{runs[i].start, runs[i].digest}] = storedSegments[i];
  const std::vector<Segment> segments = DeriveSegments(&runs);

  std::vector<const MachineRun*> fresh;
  for (const MachineRun& run : runs) {
    const auto was = previous.find({run.start, run.digest});
    if (was == previous.end()) {
      fresh.push_back(&run);
    } else if (was->second != run.segment) {
      CStatement& update = Statement(
          "UPDATE runs SET segment = $1 WHERE machine = $2 AND start = $3 AND digest = $4");
      update.Bind(1, std::int64_t(run.segment));
      update.Bind(2, machine);
      update.Bind(3, run.start);
      update.Bind(4, run.digest);
      update.Step();
    }
  }
  InsertRuns(machine, fresh);
  ReplaceSegments(machine, segments);
  return counts;
}

void CFleetStore::InsertRuns(std::int64_t machine, const std::vector<const MachineRun*>& runs) {
  std::size_t at = 0;
  while (at < runs.size()) {
    const int rows = runs.size() - at >= std::size_t(kRunsPerInsert) ? kRunsPerInsert : 1;
    CStatement& insert = Statement(RunInsert(rows));
    for (int r = 0; r < rows; ++r) {
      const MachineRun& run = *runs[at + r];
      const int base = r * kRunColumns;
      insert.Bind(base + 1, machine);
      insert.Bind(base + 2, run.start);
      insert.Bind(base + 3, run.digest);
      insert.Bind(base + 4, run.configuration);
      insert.Bind(base + 5, std::int64_t(run.segment));
      for (int s = 0; s < kSeriesCount; ++s) insert.Bind(base + 6 + s, run.values[s]);
    }
    insert.Step();
    at += rows;
  }
}

void CFleetStore::ReplaceSegments(std::int64_t machine, const std::vector<Segment>& segments) {
  for (const char* table : {"segments", "segment_series", "changes"}) {
    CStatement& remove = Statement(std::string("DELETE FROM ") + table + " WHERE machine = $1");
    remove.Bind(1, machine);
    remove.Step();
  }
  std::map<std::int64_t, Configuration> configurations;
  for (const Segment& segment : segments) {
    CStatement& insert = Statement(
        "INSERT INTO segments (machine, segment, first, last, runs, configuration) "
        "VALUES ($1, $2, $3, $4, $5, $6)");
    insert.Bind(1, machine);
    insert.Bind(2, std::int64_t(segment.number));
    insert.Bind(3, segment.first);
    insert.Bind(4, segment.last);
    insert.Bind(5, segment.runs);
    insert.Bind(6, segment.configuration);
    insert.Step();
    if (segment.configuration)
      configurations[*segment.configuration] = ConfigurationById(*segment.configuration);
    for (int s = 0; s < kSeriesCount; ++s) {
      const SeriesSums& sums = segment.series[s];
      if (sums.count == 0) continue;
      CStatement& series = Statement(
          "INSERT INTO segment_series (machine, segment, series, count, sum_log, sum_log_squares) "
          "VALUES ($1, $2, $3, $4, $5, $6)");
      series.Bind(1, machine);
      series.Bind(2, std::int64_t(segment.number));
      series.Bind(3, std::string(SeriesKey(kAllSeries[s])));
      series.Bind(4, sums.count);
      series.Bind(5, sums.sumLog);
      series.Bind(6, sums.sumLogSquares);
      series.Step();
    }
  }
  for (const KnownChange& change : ChangesBetween(segments, configurations)) {
    CStatement& insert = Statement(
        "INSERT INTO changes (machine, segment, at, field, from_value, to_value) "
        "VALUES ($1, $2, $3, $4, $5, $6)");
    insert.Bind(1, machine);
    insert.Bind(2, std::int64_t(change.segment));
    insert.Bind(3, change.at);
    insert.Bind(4, change.field);
    insert.Bind(5, change.from);
    insert.Bind(6, change.to);
    insert.Step();
  }
}

}  // namespace kalvor::fleet
