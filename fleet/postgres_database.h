// The store in a PostgreSQL database, through libpq.
#pragma once

#include <memory>
#include <string>

#include "fleet/database.h"

namespace kalvor::fleet {

// Whether the store's name is a PostgreSQL connection URI.
bool IsPostgresUri(const std::string& store);

std::unique_ptr<CDatabase> OpenPostgres(const std::string& uri);

}  // namespace kalvor::fleet
