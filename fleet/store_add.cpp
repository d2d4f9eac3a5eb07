// Adding a log's runs: only runs the store does not hold, each machine's
// segments, sums and changes derived again from all of its runs.
#include <set>
#include <utility>

#include "fleet/store.h"
#include "fleet/store_sql.h"

namespace kalvor::fleet {
namespace {

// Rows of one INSERT at most; fewer go in falling powers of two, so that a
// handful of prepared statements serve any count in a few round trips.
const int kRowsPerInsert = 64;
// The 5 are machine, start, digest, configuration and segment, which InsertRuns binds ahead of one
// value for each series. The number has to agree with the column list there, or placeholders and
// columns no longer match.
const int kRunColumns = 5 + kSeriesCount;

// "INSERT INTO <into> VALUES ($1, ...), (...)<tail>" for `rows` rows.
std::string MultiRowInsert(const std::string& into, int columns, int rows, const char* tail) {
  std::string sql = "INSERT INTO " + into + " VALUES ";
  for (int r = 0; r < rows; ++r) {
    sql += r > 0 ? ", (" : "(";
    for (int c = 0; c < columns; ++c) {
      // Parameters are numbered from 1 across all rows: with 6 columns the second row starts at 1
      // * 6 + 0 + 1 = $7. InsertRows works out the same first number for its binder, so the two
      // formulas must change together.
      sql += (c > 0 ? ", $" : "$") + std::to_string(r * columns + c + 1);
    }
    sql += ")";
  }
  return sql + tail;
}

}  // namespace

// AddLog opens no transaction itself. A caller that wants a log's runs, segments and files row to
// appear together puts it between BeginAdd and CommitAdd.
void CFleetStore::BeginAdd() { m_db->BeginWrite(); }
void CFleetStore::CommitAdd() { m_db->Commit(); }
void CFleetStore::RollbackAdd() {
  m_db->Rollback();
  // Ids read in the transaction may be gone with it.
  m_configurationIds.clear();
  // Both maps are dropped, as ConfigurationId and ConfigurationById fill them in pairs. An id kept
  // here could be written into later runs although its configurations row was rolled back.
  m_configurations.clear();
}

// Compares the stamps with the files row that AddLog last wrote for this path. No value means that
// the path is new or a stamp differs. On a match the counts of that earlier add come back, with
// all of its runs as known and none as added.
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
    // Only the first row is read, so the statement is reset before leaving, here and on a match;
    // SQLite holds a read open until a stepped SELECT ends or is reset.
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

// Groups the log's runs by machine, so that segments are derived once for each machine and not
// once for each run. The counts about the log itself are set here; the known and added ones are
// summed from AddMachineRuns.
AddCounts CFleetStore::AddLog(const LogRuns& log) {
  AddCounts counts;
  counts.files = 1;
  counts.incomplete = log.incomplete;
  counts.damaged = log.damaged;
  counts.withoutRecord = log.withoutRecord;
  // The machines in order of first appearance, each with its runs.
  std::vector<std::pair<std::int64_t, std::vector<const FoundRun*>>> machines;
  // Maps a machine's key to its position in the vector, which keeps the order of appearance that
  // iterating over this map would lose.
  std::map<std::string, std::size_t> machineIndex;
  for (const FoundRun& run : log.runs) {
    const auto found = machineIndex.find(run.machineId);
    if (found != machineIndex.end()) {
      machines[found->second].second.push_back(&run);
      continue;
    }
    // Taken before the push, so the size is the position the new entry is about to get: 0 for the
    // first machine.
    machineIndex[run.machineId] = machines.size();
    // MachineId sees only the machine's first run in this log, so that run's name is the one
    // stored. The run pointers lead into log.runs.
    machines.push_back({MachineId(run), {&run}});
  }
  for (const auto& machine : machines) counts += AddMachineRuns(machine.first, machine.second);
  // Written after the runs, and also when none of them was new, so that the row carries the
  // current stamps for the next UnchangedLog.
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
  // Counts the runs found, whether new or already stored, because UnchangedLog hands this number
  // back as known.
  file.Bind(6, static_cast<std::int64_t>(log.runs.size()));
  file.Bind(7, log.incomplete);
  file.Bind(8, log.damaged);
  file.Bind(9, log.withoutRecord);
  file.Step();
  return counts;
}

// Inserts the machine or renames it, and gets its id from the same statement. The update is needed
// even for an unchanged name, since DO NOTHING would make RETURNING give no row for an existing
// key. An existing machine keeps its from_record, which the update leaves out.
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

// Looks in the cache, then inserts the configuration if its key is new, then selects the id by
// key. The separate select serves both cases, as an insert that met a conflict adds nothing and
// tells no id.
std::int64_t CFleetStore::ConfigurationId(const Configuration& configuration) {
  const std::string key = configuration.Key();
  const auto cached = m_configurationIds.find(key);
  if (cached != m_configurationIds.end()) return cached->second;
  std::string columns, parameters;
  for (int f = 0; f < kConfigurationFields; ++f) {
    columns += std::string(", ") + kConfigurationFieldNames[f];
    // $1 is the key, so field 0 is $2, the same f + 2 that the binding below uses.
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

// Rebuilds the configuration from its key text and not from the field columns, so FromKey has to
// undo what Key does. The reference points into m_configurations and must not be used after
// RollbackAdd clears it. An id without a row throws.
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

// Reads all stored runs of the machine, appends the ones not yet held and derives the segments
// over the whole set, because a run added late can change the segments of stored ones. Of the
// runs, only new rows and changed segment numbers are written.
AddCounts CFleetStore::AddMachineRuns(std::int64_t machine,
                                      const std::vector<const FoundRun*>& found) {
  // The runs the store holds of the machine, and the segment each is in.
  std::vector<MachineRun> runs;
  std::set<std::pair<std::int64_t, std::int64_t>> stored;
  CStatement& select =
      Statement("SELECT " + MachineRunColumns() + " FROM runs WHERE machine = $1");
  select.Bind(1, machine);
  while (select.Step()) {
    const MachineRun run = ReadMachineRun(select, 0);
    stored.insert({run.start, run.digest});
    runs.push_back(run);
  }
  select.Reset();
  // Entry i belongs to runs[i]. This holds until DeriveSegments sorts, since new runs are only
  // appended behind the stored ones.
  std::vector<int> storedSegments;
  for (const MachineRun& run : runs) storedSegments.push_back(run.segment);

  AddCounts counts;
  // Starts from the stored runs and grows with the new ones, so a run that appears twice in one
  // log counts once as added and once as known.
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
  // Without a new run the stored segments still hold, so nothing is derived or written.
  if (counts.added == 0) return counts;

  // Remember which were stored and in which segment, across the sort.
  std::map<std::pair<std::int64_t, std::int64_t>, int> previous;
  // Has to come before DeriveSegments: it pairs runs and old segment numbers by position, and the
  // sort breaks that pairing. Start and digest identify a run within its machine.
  for (std::size_t i = 0; i < storedSegments.size(); ++i)
    previous[{runs[i].start, runs[i].digest}] = storedSegments[i];
  const std::vector<Segment> segments = DeriveSegments(&runs);

  // Points into runs, which must not grow or be reordered until InsertRuns is done.
  std::vector<const MachineRun*> fresh;
  for (const MachineRun& run : runs) {
    const auto was = previous.find({run.start, run.digest});
    if (was == previous.end()) {
      fresh.push_back(&run);
    } else if (was->second != run.segment) {
      // A stored run whose segment number moved, say from 2 to 3, keeps its row and gets only the
      // new number.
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
  ReplaceSegments(machine, segments, !storedSegments.empty());
  return counts;
}

// Inserts count rows in batches, asking bind to fill in each row. A count of 0 sends no statement.
void CFleetStore::InsertRows(const std::string& into, int columns, std::size_t count,
                             const char* tail, const RowBinder& bind) {
  std::size_t at = 0;
  while (at < count) {
    // Halved until it fits the rows left: 100 rows go as 64, 32 and 4. As at least one row is left
    // here, the halving stops at 1 at the latest, and a table needs no more than seven statement
    // texts.
    int rows = kRowsPerInsert;
    while (std::size_t(rows) > count - at) rows /= 2;
    CStatement& insert = Statement(MultiRowInsert(into, columns, rows, tail));
    // The binder gets the row's first parameter number within this batch and its position among
    // all rows. With 6 columns, the third row of a second batch after 64 rows gets 13 and 66.
    for (int r = 0; r < rows; ++r) bind(insert, r * columns + 1, at + r);
    insert.Step();
    at += std::size_t(rows);
  }
}

// The bindings follow the column list: five fixed columns, then the values from at + 5 on in the
// order of kAllSeries, as ValueColumns names them.
void CFleetStore::InsertRuns(std::int64_t machine, const std::vector<const MachineRun*>& runs) {
  InsertRows("runs (machine, start, digest, configuration, segment, " + ValueColumns() + ")",
             kRunColumns, runs.size(), " ON CONFLICT DO NOTHING",
             [&](CStatement& insert, int at, std::size_t row) {
               const MachineRun& run = *runs[row];
               insert.Bind(at, machine);
               insert.Bind(at + 1, run.start);
               insert.Bind(at + 2, run.digest);
               insert.Bind(at + 3, run.configuration);
               insert.Bind(at + 4, std::int64_t(run.segment));
               for (int s = 0; s < kSeriesCount; ++s) insert.Bind(at + 5 + s, run.values[s]);
             });
}

// Deletes the machine's rows in the three tables and writes them anew, since numbers, bounds and
// sums may all have changed. The flag `stored` only decides whether the deletes run.
void CFleetStore::ReplaceSegments(std::int64_t machine, const std::vector<Segment>& segments,
                                  bool stored) {
  // A machine new to the store has nothing to replace.
  for (const char* table : {"segments", "segment_series", "changes"}) {
    if (!stored) break;
    CStatement& remove = Statement(std::string("DELETE FROM ") + table + " WHERE machine = $1");
    remove.Bind(1, machine);
    remove.Step();
  }
  std::map<std::int64_t, Configuration> configurations;
  std::vector<std::pair<const Segment*, int>> series;  // each segment's series with runs
  for (const Segment& segment : segments) {
    // Collects just the configurations these segments name, keyed by id, for ChangesBetween below.
    if (segment.configuration)
      configurations[*segment.configuration] = ConfigurationById(*segment.configuration);
    for (int s = 0; s < kSeriesCount; ++s) {
      // A series without runs gets no row, so a segment may have no segment_series rows at all;
      // Groups allows for that.
      if (segment.series[s].count > 0) series.push_back({&segment, s});
    }
  }
  InsertRows("segments (machine, segment, first, last, runs, configuration)", 6, segments.size(),
             "", [&](CStatement& insert, int at, std::size_t row) {
               const Segment& segment = segments[row];
               insert.Bind(at, machine);
               insert.Bind(at + 1, std::int64_t(segment.number));
               insert.Bind(at + 2, segment.first);
               insert.Bind(at + 3, segment.last);
               insert.Bind(at + 4, segment.runs);
               insert.Bind(at + 5, segment.configuration);
             });
  InsertRows("segment_series (machine, segment, series, count, sum_log, sum_log_squares)", 6,
             series.size(), "", [&](CStatement& insert, int at, std::size_t row) {
               const auto& [segment, s] = series[row];
               const SeriesSums& sums = segment->series[s];
               insert.Bind(at, machine);
               insert.Bind(at + 1, std::int64_t(segment->number));
               insert.Bind(at + 2, std::string(SeriesKey(kAllSeries[s])));
               insert.Bind(at + 3, sums.count);
               insert.Bind(at + 4, sums.sumLog);
               insert.Bind(at + 5, sums.sumLogSquares);
             });
  const std::vector<KnownChange> changes = ChangesBetween(segments, configurations);
  InsertRows("changes (machine, segment, at, field, from_value, to_value)", 6, changes.size(), "",
             [&](CStatement& insert, int at, std::size_t row) {
               const KnownChange& change = changes[row];
               insert.Bind(at, machine);
               insert.Bind(at + 1, std::int64_t(change.segment));
               insert.Bind(at + 2, change.at);
               insert.Bind(at + 3, change.field);
               insert.Bind(at + 4, change.from);
               insert.Bind(at + 5, change.to);
             });
}

}  // namespace kalvor::fleet
