/*
 * Runs the store's SQL on one SQLite connection. SQL written with $1 is renumbered to ?1 and
 * prepared; a statement is then bound, stepped until it returns false, and reset before it runs
 * again. Failing result codes become StoreError, worded in one place for opening, binding and
 * stepping alike.
 */
#include "fleet/sqlite_database.h"

#include <sqlite3.h>

#include <filesystem>

namespace kalvor::fleet {
namespace {

// How long an add waits for another writer of the file before it gives up.
const int kBusyMilliseconds = 10000;

std::string Reason(sqlite3* db, int code) {
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return "the store is busy";
  if (code == SQLITE_READONLY) return "the store is read-only";
  if (code == SQLITE_FULL) return "the disk is full";
  if (code == SQLITE_NOTADB) return "not a Kalvor store";
  // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
  // 0xff is 10, SQLITE_IOERR.
  const int extended = db != nullptr ? sqlite3_extended_errcode(db) : code;
  if ((extended & 0xff) == SQLITE_IOERR) return std::string("cannot write: ") + sqlite3_errstr(extended);
  return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

// "$3" as SQLite's "?3": the statements are written once for both databases.
std::string Numbered(const std::string& sql) {
  // Replaces each dollar sign, even inside a quoted literal, so the SQL may use them only for
  // parameters.
  std::string text = sql;
  for (char& c : text) {
    if (c == '$') c = '?';
  }
  return text;
}

class CSqliteStatement : public CStatement {
 public:
  CSqliteStatement(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement) {}
  ~CSqliteStatement() override { sqlite3_finalize(m_statement); }
  void Bind(int index, std::int64_t value) override {
    Check(sqlite3_bind_int64(m_statement, index, value));
  }
  void Bind(int index, double value) override { Check(sqlite3_bind_double(m_statement, index, value)); }
  void Bind(int index, const std::string& value) override {
    // SQLITE_TRANSIENT makes SQLite copy the text, since the caller's string may be gone by the
    // time of Step.
    Check(sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
  }
  void BindNull(int index) override { Check(sqlite3_bind_null(m_statement, index)); }
  bool Step() override {
    // Stepping a finished statement again would make SQLite restart it, and an INSERT would run
    // twice.
    if (m_done) return false;
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW) return true;
    m_done = true;
    if (code == SQLITE_DONE) {
      // SQLite keeps this count per connection, for the latest INSERT, UPDATE or DELETE, so it is
      // read before another statement can change it.
      m_changes = sqlite3_changes64(m_db);
      return false;
    }
    throw StoreError(Reason(m_db, code));
  }
  std::int64_t Changes() override { return m_changes; }
  void Reset() override {
    // The returned code only repeats the error of the last step, which Step has already thrown.
    // The bound values stay.
    sqlite3_reset(m_statement);
    m_done = false;
    m_changes = 0;
  }
  bool IsNull(int column) override {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
  }
  std::int64_t Integer(int column) override { return sqlite3_column_int64(m_statement, column); }
  double Real(int column) override { return sqlite3_column_double(m_statement, column); }
  std::string Text(int column) override {
    // The text is fetched before its length, because the fetch may convert the value and change
    // its size. NULL gives an empty string; IsNull tells the two apart.
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text),
                                         static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
  }

 private:
  void Check(int code) {
    if (code != SQLITE_OK) throw StoreError(Reason(m_db, code));
  }
  sqlite3* m_db;
  sqlite3_stmt* m_statement;
  bool m_done = false;
  std::int64_t m_changes = 0;
};

class CSqliteDatabase : public CDatabase {
 public:
  explicit CSqliteDatabase(sqlite3* db) : m_db(db) {}
  // This form of close accepts statements not yet finalized and puts off the real close until they
  // are.
  ~CSqliteDatabase() override { sqlite3_close_v2(m_db); }
  void Execute(const std::string& sql) override {
    char* message = nullptr;
    const int code = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (code != SQLITE_OK) throw StoreError(Reason(m_db, code));
  }
  std::unique_ptr<CStatement> Prepare(const std::string& sql) override {
    sqlite3_stmt* statement = nullptr;
    const std::string text = Numbered(sql);
    const int code = sqlite3_prepare_v3(m_db, text.c_str(), static_cast<int>(text.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) throw StoreError(Reason(m_db, code));
    return std::make_unique<CSqliteStatement>(m_db, statement);
  }
  void BeginWrite() override {
    // SQLite may open a file read-only when the process has no right to write it, even though
    // read-write was asked for, so that is checked here.
    if (sqlite3_db_readonly(m_db, "main") == 1) throw StoreError("the store is read-only");
    // IMMEDIATE takes the write lock now, so a wait for another writer happens here and not
    // halfway through an add.
    Execute("BEGIN IMMEDIATE");
  }
  void Commit() override { Execute("COMMIT"); }
  void Rollback() override {
    // SQLite ends the transaction by itself after some errors, such as a full disk. Autocommit is
    // then on again, and a ROLLBACK would fail.
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  const char* KeyType() const override { return "INTEGER PRIMARY KEY"; }
  bool HasTable(const std::string& name) override {
    const auto statement =
        Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = $1");
    statement->Bind(1, name);
    return statement->Step();
  }
  std::int64_t Bytes() override {
    const auto statement = Prepare(
        "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()");
    return statement->Step() ? statement->Integer(0) : -1;
  }
  sqlite3* Handle() { return m_db; }

 private:
  sqlite3* m_db;
};

}  // namespace

std::unique_ptr<CDatabase> OpenSqlite(const std::string& path, bool create, bool* created) {
  std::error_code error;
  const bool exists = std::filesystem::exists(path, error);
  *created = false;
  if (!exists && !create) throw StoreError("there is no store");
  if (exists && !std::filesystem::is_regular_file(path, error))
    throw StoreError(path + ": not a Kalvor store");
  sqlite3* db = nullptr;
  // NOMUTEX leaves out the connection's own locking, so only one thread at a time may use it.
  const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
  const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    // A failed open usually still gives a handle, which holds the reason and must be closed, in
    // that order.
    const std::string reason = Reason(db, code);
    sqlite3_close_v2(db);
    throw StoreError(path + ": " + reason);
  }
  *created = !exists;
  sqlite3_busy_timeout(db, kBusyMilliseconds);
  return std::make_unique<CSqliteDatabase>(db);
}

void EnableWriteAheadLog(CDatabase& database) {
  auto* sqlite = dynamic_cast<CSqliteDatabase*>(&database);
  if (sqlite == nullptr) return;
  // Changing the journal mode writes to the file, which a read-only store does not allow.
  if (sqlite3_db_readonly(sqlite->Handle(), "main") == 1) return;
  sqlite->Execute("PRAGMA journal_mode = WAL");
  // The journal mode stays with the file, but this setting belongs to the connection and is needed
  // after each open. With the write-ahead log, NORMAL may lose the last commits in a power cut but
  // keeps the file consistent.
  sqlite->Execute("PRAGMA synchronous = NORMAL");
}

}  // namespace kalvor::fleet
