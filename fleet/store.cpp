// Opening the store: a Kalvor store is checked before anything is
// written, and a new one gets its schema.
#include "fleet/store.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fleet/postgres_database.h"
#include "fleet/sqlite_database.h"
#include "fleet/store_sql.h"

namespace kalvor::fleet {

void AddCounts::operator+=(const AddCounts& other) {
  added += other.added;
  known += other.known;
  incomplete += other.incomplete;
  damaged += other.damaged;
  withoutRecord += other.withoutRecord;
  files += other.files;
}

bool CFleetStore::CreateSqliteStore(const std::string& path) {
  // Made whole under a name of its own, then given its name in one step: a
  // store file is either not there or a store, whatever other adds see.
  const std::string made = path + ".new-" + std::to_string(getpid());
  try {
    bool created = false;
    CFleetStore store(OpenSqlite(made, true, &created));
    store.m_created = created;
    store.m_path = made;
    store.CheckOrCreateSchema();
  } catch (const StoreError&) {
    std::error_code ignored;
    std::filesystem::remove(made, ignored);
    throw;
  }
  const bool linked = link(made.c_str(), path.c_str()) == 0;
  const int error = errno;
  std::error_code ignored;
  std::filesystem::remove(made, ignored);
  if (!linked && error != EEXIST) throw StoreError(std::string("cannot be made: ") + std::strerror(error));
  return linked;
}

std::unique_ptr<CFleetStore> CFleetStore::Open(const std::string& store, bool create) {
  const bool postgres = IsPostgresUri(store);
  bool created = false;
  try {
    std::error_code error;
    if (!postgres && create && !std::filesystem::exists(store, error))
      created = CreateSqliteStore(store);
    bool made = false;
    std::unique_ptr<CFleetStore> opened(
        new CFleetStore(postgres ? OpenPostgres(store) : OpenSqlite(store, false, &made)));
    opened->m_created = created;
    if (!postgres) opened->m_path = store;
    opened->CheckOrCreateSchema();
    return opened;
  } catch (const StoreError& error) {
    if (created) {
      std::error_code ignored;
      std::filesystem::remove(store, ignored);
    }
    const std::string what = error.what();
    throw StoreError(what.rfind(store, 0) == 0 ? what : store + ": " + what);
  }
}

CFleetStore::~CFleetStore() {
  m_statements.clear();
  m_db.reset();
}

void CFleetStore::CheckOrCreateSchema() {
  if (m_db->HasTable("schema_version")) {
    const auto version = m_db->Prepare("SELECT version FROM schema_version WHERE name = $1");
    version->Bind(1, std::string(kStoreName));
    if (!version->Step()) throw StoreError("not a Kalvor store");
    if (version->Integer(0) != kSchemaVersion) {
      throw StoreError("a store of schema version " + std::to_string(version->Integer(0)) +
                       ", which this kalvor-fleet does not read");
    }
    EnableWriteAheadLog(*m_db);
    return;
  }
  if (!m_created && !m_path.empty()) throw StoreError("not a Kalvor store");
  // Only a new SQLite file or a PostgreSQL database gets here.
  EnableWriteAheadLog(*m_db);
  m_db->BeginWrite();
  try {
    // Under the lock, since another add may have made the store meanwhile:
    // tables of its names without it are a database of something else.
    if (!m_db->HasTable("schema_version")) {
      for (const char* table : kStoreTables) {
        if (m_db->HasTable(table)) throw StoreError("not a Kalvor store");
      }
      CreateSchema();
    }
    m_db->Commit();
  } catch (...) {
    m_db->Rollback();
    throw;
  }
}

void CFleetStore::CreateSchema() {
  for (const std::string& statement : SchemaStatements(*m_db)) m_db->Execute(statement);
  const auto version = m_db->Prepare("INSERT INTO schema_version (name, version) VALUES ($1, $2)");
  version->Bind(1, std::string(kStoreName));
  version->Bind(2, std::int64_t(kSchemaVersion));
  version->Step();
}

CStatement& CFleetStore::Statement(const std::string& sql) {
  std::unique_ptr<CStatement>& statement = m_statements[sql];
  if (!statement) statement = m_db->Prepare(sql);
  statement->Reset();
  return *statement;
}

}  // namespace kalvor::fleet
