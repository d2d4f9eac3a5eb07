// The store in an SQLite file.
#pragma once

#include <memory>
#include <string>

#include "fleet/database.h"

namespace kalvor::fleet {

// Opens the file; makes it when it is not there and `create` is set.
// *created says whether it was made. Nothing is written to it here: a file
// that is not a store stays as it is until EnableWriteAheadLog.
std::unique_ptr<CDatabase> OpenSqlite(const std::string& path, bool create, bool* created);

// Turns on the write-ahead log of an SQLite store, once it is known to be
// one; nothing for other databases.
void EnableWriteAheadLog(CDatabase& database);

}  // namespace kalvor::fleet
