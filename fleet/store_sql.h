// The store's schema, written once for SQLite and PostgreSQL.
#pragma once

#include <string>
#include <vector>

#include "fleet/database.h"

namespace kalvor::fleet {

// The name in schema_version that marks a Kalvor store.
const char* const kStoreName = "kalvor-fleet";
const char* const kStoreTables[] = {"machines", "configurations", "runs",   "segments",
                                    "segment_series", "changes",  "files"};

std::vector<std::string> SchemaStatements(CDatabase& db);

// "open, zoom, rotate_edges, ..." with a prefix on each: the run value columns.
std::string ValueColumns(const std::string& prefix = "");

}  // namespace kalvor::fleet
