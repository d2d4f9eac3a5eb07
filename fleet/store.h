// The fleet's store: machines, their runs, the segments of one
// configuration with per-series sums, and the known changes between them,
// in SQLite or PostgreSQL with one schema.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fleet/configuration.h"
#include "fleet/database.h"
#include "fleet/log_runs.h"
#include "fleet/segments.h"

namespace kalvor::fleet {

const int kSchemaVersion = 1;

// What one add did to the runs it read.
struct AddCounts {
  std::int64_t added = 0, known = 0, incomplete = 0, damaged = 0, withoutRecord = 0, files = 0;
  void operator+=(const AddCounts& other);
};

struct SegmentInfo {
  Segment segment;
  Configuration configuration;
};

struct MachineInfo {
  std::int64_t id = 0;  // the store's
  std::string key;      // the stable id, or the folder machine's path
  std::string name;
  bool fromRecord = false;
  std::int64_t runs = 0;
  std::vector<SegmentInfo> segments;  // in time order
};

// A stored run as the reads give it.
struct RunRow {
  std::string machine;  // the machine's key
  std::int64_t start = 0;
  int segment = 0;
  std::optional<double> values[kSeriesCount];
};

// The machines that run one adapter, driver and renderer now (in their
// latest segment), with the sums of their latest segments' run values.
struct GroupSummary {
  std::optional<std::string> adapter, driver, renderer;
  std::vector<std::int64_t> machines;  // the store's ids
  std::int64_t runs = 0;
  SeriesSums series[kSeriesCount];
};

// A segment's number and configuration, as a scan of the runs sets them
// against each other.
struct SegmentConfiguration {
  int number = 0;
  std::optional<std::int64_t> configuration;
};

struct ChangeRow {
  std::string machine;  // the machine's key
  KnownChange change;
};

class CFleetStore {
 public:
  // "postgresql://..." or "postgres://..." is a PostgreSQL database; any
  // other name an SQLite file, made when `create` is set and it is not
  // there. Throws StoreError for a store that cannot be opened or is not a
  // Kalvor store; such a store is left exactly as it was.
  static std::unique_ptr<CFleetStore> Open(const std::string& store, bool create);
  ~CFleetStore();

  // Whether Open made the SQLite file (removed again when its first add fails).
  bool Created() const { return m_created; }

  // One add is one transaction: BeginAdd, AddLog for each log, then
  // CommitAdd; on any failure RollbackAdd leaves the store as it was.
  void BeginAdd();
  // The counts of the log when it is unchanged since an earlier add, all
  // its sound runs known; none when it must be read.
  std::optional<AddCounts> UnchangedLog(const std::string& path, const FileStamp& log,
                                        const FileStamp& record);
  AddCounts AddLog(const LogRuns& log);
  void CommitAdd();
  void RollbackAdd();

  // The machines by name (then key), each with its segments.
  std::vector<MachineInfo> Machines();
  // The same machines in the same order without their segments.
  std::vector<MachineInfo> MachineList();
  // Every machine's segments in order, by the store's machine id, as numbers
  // and configuration ids; and every configuration by its id.
  std::map<std::int64_t, std::vector<SegmentConfiguration>> SegmentConfigurations();
  std::map<std::int64_t, Configuration> Configurations();
  // Every run, one machine at a time (by the store's id, in no order of
  // machines), each machine's in time order: one machine's runs held at once.
  void ForEachMachineRuns(
      const std::function<void(std::int64_t machine, const std::vector<MachineRun>& runs)>& visit);
  // The machine with that key, or else that name; none when there is none.
  std::optional<MachineInfo> FindMachine(const std::string& keyOrName);
  // A machine's runs in time order and its changes in segment order.
  std::vector<RunRow> MachineRuns(std::int64_t machine);
  std::vector<KnownChange> MachineChanges(std::int64_t machine);
  // Every run that started at or after `since`, in time order.
  void ForEachRunSince(std::int64_t since, const std::function<void(const RunRow&)>& visit);
  // Every run, in no order, reading row by row.
  void ForEachRun(const std::function<void(const RunRow&)>& visit);
  std::vector<ChangeRow> Changes();
  // From the per-segment sums, without reading a run; by adapter, driver
  // and renderer.
  std::vector<GroupSummary> Groups();
  std::int64_t RunCount();
  std::int64_t Bytes() { return m_db->Bytes(); }

 private:
  explicit CFleetStore(std::unique_ptr<CDatabase> db) : m_db(std::move(db)) {}
  // Makes the SQLite store at path; false when another add made it first.
  static bool CreateSqliteStore(const std::string& path);
  void CheckOrCreateSchema();
  void CreateSchema();
  std::int64_t MachineId(const FoundRun& run);
  std::int64_t ConfigurationId(const Configuration& configuration);
  const Configuration& ConfigurationById(std::int64_t id);
  AddCounts AddMachineRuns(std::int64_t machine, const std::vector<const FoundRun*>& runs);
  // Binds one row's columns from parameter `at` on.
  using RowBinder = std::function<void(CStatement& insert, int at, std::size_t row)>;
  // Inserts `count` rows into `into` ("table (columns)") in as few
  // statements as the batch sizes allow; `tail` ends each statement.
  void InsertRows(const std::string& into, int columns, std::size_t count, const char* tail,
                  const RowBinder& bind);
  void InsertRuns(std::int64_t machine, const std::vector<const MachineRun*>& runs);
  // `stored`: the store held runs of the machine before this add.
  void ReplaceSegments(std::int64_t machine, const std::vector<Segment>& segments, bool stored);
  CStatement& Statement(const std::string& sql);

  std::unique_ptr<CDatabase> m_db;
  std::string m_path;
  bool m_created = false;
  std::map<std::string, std::unique_ptr<CStatement>> m_statements;
  std::map<std::string, std::int64_t> m_configurationIds;  // by key
  std::map<std::int64_t, Configuration> m_configurations;  // by id
};

}  // namespace kalvor::fleet
