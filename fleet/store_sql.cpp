/*
 * Builds the SQL text that the adding and the reading side of the store share, and reads a stored
 * run back from its row. Table definitions and column lists walk the same arrays of series and
 * configuration fields, so their names and order agree. MachineRunColumns and ReadMachineRun form
 * a pair: a column changed in one has to change in the other. The schema asks the database only
 * for its key type.
 */
#include "fleet/store_sql.h"

#include "fleet/configuration.h"
#include "report/model/log_model.h"

namespace kalvor::fleet {

std::string ValueColumns(const std::string& prefix) {
  std::string columns;
  for (int s = 0; s < kSeriesCount; ++s) {
    columns += (s > 0 ? ", " : "") + prefix + SeriesKey(kAllSeries[s]);
  }
  return columns;
}

std::string MachineRunColumns() { return "start, digest, configuration, segment, " + ValueColumns(); }

// The caller's first column is 0 when only the run's columns are selected, and 1 in
// ForEachMachineRuns, where the machine comes before them.
MachineRun ReadMachineRun(CStatement& row, int first) {
  MachineRun run;
  run.start = row.Integer(first);
  run.digest = row.Integer(first + 1);
  run.configuration = row.OptionalInteger(first + 2);
  run.segment = static_cast<int>(row.Integer(first + 3));
  for (int s = 0; s < kSeriesCount; ++s) run.values[s] = row.OptionalReal(first + 4 + s);
  return run;
}

// Plain CREATE statements that fail if a table exists, so they suit only a database without these
// tables.
std::vector<std::string> SchemaStatements(CDatabase& db) {
  const std::string key = db.KeyType();
  std::string values, fields;
  for (int s = 0; s < kSeriesCount; ++s)
    values += std::string(", ") + SeriesKey(kAllSeries[s]) + " DOUBLE PRECISION";
  for (const char* field : kConfigurationFieldNames) fields += std::string(", ") + field + " TEXT";
  // Runs are keyed on what makes them the same run, segments and their sums
  // on machine and segment; SQLite keeps each in its key's order without a
  // second index, so that a machine's rows are read together.
  const std::string clustered = key == "INTEGER PRIMARY KEY" ? " WITHOUT ROWID" : "";
  return {
      "CREATE TABLE schema_version (name TEXT NOT NULL PRIMARY KEY, version INTEGER NOT NULL)",
      "CREATE TABLE machines (id " + key +
          ", key TEXT NOT NULL UNIQUE, name TEXT NOT NULL, from_record INTEGER NOT NULL)",
      "CREATE INDEX machines_by_name ON machines (name)",
      "CREATE TABLE configurations (id " + key + ", key TEXT NOT NULL UNIQUE" + fields + ")",
      "CREATE TABLE runs (machine BIGINT NOT NULL, start BIGINT NOT NULL, digest BIGINT NOT NULL, "
      "configuration BIGINT, segment INTEGER NOT NULL" +
          values + ", PRIMARY KEY (machine, start, digest))" + clustered,
      "CREATE TABLE segments (machine BIGINT NOT NULL, segment INTEGER NOT NULL, "
      "first BIGINT NOT NULL, last BIGINT NOT NULL, runs BIGINT NOT NULL, configuration BIGINT, "
      "PRIMARY KEY (machine, segment))" + clustered,
      "CREATE TABLE segment_series (machine BIGINT NOT NULL, segment INTEGER NOT NULL, "
      "series TEXT NOT NULL, count BIGINT NOT NULL, sum_log DOUBLE PRECISION NOT NULL, "
      "sum_log_squares DOUBLE PRECISION NOT NULL, PRIMARY KEY (machine, segment, series))" +
          clustered,
      "CREATE TABLE changes (machine BIGINT NOT NULL, segment INTEGER NOT NULL, at BIGINT NOT NULL, "
      "field TEXT NOT NULL, from_value TEXT, to_value TEXT, PRIMARY KEY (machine, segment, field))",
      "CREATE TABLE files (path TEXT NOT NULL PRIMARY KEY, log_size BIGINT NOT NULL, "
      "log_modified BIGINT NOT NULL, record_size BIGINT NOT NULL, record_modified BIGINT NOT NULL, "
      "runs BIGINT NOT NULL, incomplete BIGINT NOT NULL, damaged BIGINT NOT NULL, "
      "without_record BIGINT NOT NULL)",
  };
}

}  // namespace kalvor::fleet
