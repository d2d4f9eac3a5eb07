// The store's schema, written once for SQLite and PostgreSQL.
#pragma once

#include <string>
#include <vector>

#include "fleet/database.h"
#include "fleet/segments.h"

namespace kalvor::fleet {

// The name in schema_version that marks a Kalvor store.
const char* const kStoreName = "kalvor-fleet";
const char* const kStoreTables[] = {"machines", "configurations", "runs",   "segments",
                                    "segment_series", "changes",  "files"};

std::vector<std::string> SchemaStatements(CDatabase& db);

// "open, zoom, rotate_edges, ..." with a prefix on each: the run value columns.
std::string ValueColumns(const std::string& prefix = "");

// "start, digest, configuration, segment, open, ...": a stored run's columns,
// read back by ReadMachineRun from column `first` on.
std::string MachineRunColumns();
MachineRun ReadMachineRun(CStatement& row, int first);

}  // namespace kalvor::fleet
