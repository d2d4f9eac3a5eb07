/*
 * Runs the store's SQL over one libpq connection. The database object prepares statements on the
 * server; a statement sends its parameters as text and reads its answer one row at a time. Since a
 * connection carries one answer at a time, they share a pointer to the statement last started, and
 * that one is drained before another command goes out. A statement uses the connection and that
 * pointer even in its destructor, so it must be destroyed before the database object.
 */
#include "fleet/postgres_database.h"

#include <libpq-fe.h>

#include <cstdio>
#include <vector>

namespace kalvor::fleet {
namespace {

// Every add takes this lock for its transaction, so that adds into one
// store take turns and each sees the runs the others committed.
const char* const kAddLock = "SELECT pg_advisory_xact_lock(7431902365)";

// libpq ends its messages with a newline, which would split the one-line errors built from them. A
// null message gives an empty string.
std::string Trimmed(const char* message) {
  std::string text = message != nullptr ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

class CResult {
 public:
  explicit CResult(PGresult* result = nullptr) : m_result(result) {}
  ~CResult() { PQclear(m_result); }
  CResult(const CResult&) = delete;
  CResult& operator=(const CResult&) = delete;
  // PQclear accepts null, so an empty holder needs no test. The new result must not be the one
  // already held, which is freed first.
  void Reset(PGresult* result) {
    PQclear(m_result);
    m_result = result;
  }
  PGresult* get() const { return m_result; }

 private:
  PGresult* m_result;
};

// libpq gives PGRES_FATAL_ERROR as the status of a null result, so a command without any result
// also ends in the throw. Its message then comes from the connection, as there is no result to
// ask.
void Check(PGconn* connection, PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE)
    return;
  const std::string message = result != nullptr ? Trimmed(PQresultErrorMessage(result))
                                                 : Trimmed(PQerrorMessage(connection));
  throw StoreError(message.empty() ? "the server did not answer" : message);
}

class CPostgresStatement : public CStatement {
 public:
  // *active is the statement whose answer the connection is reading, if any:
  // one connection reads one answer at a time.
  CPostgresStatement(PGconn* connection, CPostgresStatement** active, std::string name,
                     int parameters)
      : m_connection(connection), m_active(active), m_name(std::move(name)), m_values(parameters),
        m_null(parameters, true) {}
  // An answer left half read would block the connection's next command, and a pointer left behind
  // would make the next statement drain a destroyed one.
  ~CPostgresStatement() override {
    Drain();
    if (*m_active == this) *m_active = nullptr;
  }
  // Reads what is left of the statement's answer, so that the connection
  // takes the next one.
  void Drain() {
    if (!m_started || m_drained) return;
    while (PGresult* rest = PQgetResult(m_connection)) PQclear(rest);
    // The current row goes too, and the next Step returns false as at the end of the rows. So read
    // one statement to its end before stepping another.
    m_row.Reset(nullptr);
    m_done = true;
    m_drained = true;
  }
  void Bind(int index, std::int64_t value) override { Set(index, std::to_string(value)); }
  void Bind(int index, double value) override {
    char text[32];
    // Seventeen significant digits bring back the same double when read again. The longest such
    // text, like "-1.7976931348623157e+308", has 24 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    Set(index, text);
  }
  void Bind(int index, const std::string& value) override { Set(index, value); }
  void BindNull(int index) override { m_null.at(index - 1) = true; }
  // The first call sends the query. Each row then arrives as a PGRES_SINGLE_TUPLE result of its
  // own, and an empty PGRES_TUPLES_OK closes the rows; a command that returns no rows gives
  // PGRES_COMMAND_OK instead.
  bool Step() override {
    if (!m_started) Start();
    if (m_done) return false;
    m_row.Reset(PQgetResult(m_connection));
    if (m_row.get() == nullptr) {
      m_done = true;
      return false;
    }
    const ExecStatusType status = PQresultStatus(m_row.get());
    if (status == PGRES_SINGLE_TUPLE) return true;
    if (status == PGRES_COMMAND_OK) {
      const char* tuples = PQcmdTuples(m_row.get());
      // PQcmdTuples gives an empty string for commands that count no rows, and std::stoll would
      // throw on it. After "INSERT 0 3" it gives "3".
      m_changes = tuples != nullptr && *tuples != '\0' ? std::stoll(tuples) : 0;
    }
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      // Copied before Drain, which frees the result that holds the message.
      const std::string message = Trimmed(PQresultErrorMessage(m_row.get()));
      Drain();
      throw StoreError(message.empty() ? Trimmed(PQerrorMessage(m_connection)) : message);
    }
    Drain();
    return false;
  }
  std::int64_t Changes() override { return m_changes; }
  // The bound values stay, so a second run needs to bind only what differs.
  void Reset() override {
    Drain();
    m_started = false;
    m_done = false;
    m_changes = 0;
  }
  // Columns count from 0, parameters from 1. The row is 0 because a result holds a single row
  // here, and the column reads are valid only after a Step that returned true.
  bool IsNull(int column) override { return PQgetisnull(m_row.get(), 0, column) != 0; }
  std::int64_t Integer(int column) override {
    return std::stoll(PQgetvalue(m_row.get(), 0, column));
  }
  double Real(int column) override { return std::strtod(PQgetvalue(m_row.get(), 0, column), nullptr); }
  std::string Text(int column) override {
    return std::string(PQgetvalue(m_row.get(), 0, column),
                       static_cast<std::size_t>(PQgetlength(m_row.get(), 0, column)));
  }

 private:
  void Set(int index, std::string value) {
    m_values.at(index - 1) = std::move(value);
    m_null.at(index - 1) = false;
  }
  void Start() {
    if (*m_active != nullptr && *m_active != this) (*m_active)->Drain();
    *m_active = this;
    m_started = true;
    m_drained = false;
    std::vector<const char*> values(m_values.size());
    // A null pointer is how libpq takes an SQL NULL. The other pointers borrow from m_values,
    // which must not change until the query is sent.
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = m_null[i] ? nullptr : m_values[i].c_str();
    // Without lengths and formats the parameters go as text, and the final 0 asks for text back,
    // which Integer and Real parse. Single-row mode can only be set right after sending, before
    // the first PQgetResult.
    if (!PQsendQueryPrepared(m_connection, m_name.c_str(), static_cast<int>(values.size()),
                             values.data(), nullptr, nullptr, 0) ||
        !PQsetSingleRowMode(m_connection)) {
      m_done = true;
      throw StoreError(Trimmed(PQerrorMessage(m_connection)));
    }
  }
  PGconn* m_connection;
  CPostgresStatement** m_active;
  std::string m_name;
  std::vector<std::string> m_values;
  // True until a value is bound, so a parameter left unbound is sent as NULL.
  std::vector<bool> m_null;
  CResult m_row;
  bool m_started = false, m_done = false, m_drained = false;
  std::int64_t m_changes = 0;
};

class CPostgresDatabase : public CDatabase {
 public:
  explicit CPostgresDatabase(PGconn* connection) : m_connection(connection) {}
  ~CPostgresDatabase() override { PQfinish(m_connection); }
  void Execute(const std::string& sql) override {
    Quiet();
    CResult result(PQexec(m_connection, sql.c_str()));
    Check(m_connection, result.get());
  }
  std::unique_ptr<CStatement> Prepare(const std::string& sql) override {
    Quiet();
    // The counter gives each statement its own name on this connection: s1, s2 and so on.
    const std::string name = "s" + std::to_string(++m_statements);
    CResult result(PQprepare(m_connection, name.c_str(), sql.c_str(), 0, nullptr));
    Check(m_connection, result.get());
    // The server works out the parameters, and this asks how many there are, to size the
    // statement's value lists.
    CResult described(PQdescribePrepared(m_connection, name.c_str()));
    Check(m_connection, described.get());
    return std::make_unique<CPostgresStatement>(m_connection, &m_active, name,
                                                PQnparams(described.get()));
  }
  void BeginWrite() override {
    // The lock lasts until its transaction ends. Without BEGIN first it would be released as soon
    // as its own SELECT finished.
    Execute("BEGIN");
    Execute(kAddLock);
  }
  void Commit() override { Execute("COMMIT"); }
  void Rollback() override {
    Quiet();
    // The result is dropped, so a failed ROLLBACK does not replace the error that a caller is
    // handling.
    if (PQtransactionStatus(m_connection) != PQTRANS_IDLE) PQclear(PQexec(m_connection, "ROLLBACK"));
  }
  const char* KeyType() const override { return "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"; }
  bool HasTable(const std::string& name) override {
    // A scan of the catalog, not a lookup in its cache: it sees what the
    // add that held the lock before committed.
    const auto statement = Prepare(
        "SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = current_schema() AND tablename = $1");
    statement->Bind(1, name);
    return statement->Step();
  }
  std::int64_t Bytes() override {
    const auto statement = Prepare("SELECT pg_database_size(current_database())");
    return statement->Step() ? statement->Integer(0) : -1;
  }

 private:
  // Ends the reading of any statement's answer.
  void Quiet() {
    if (m_active != nullptr) m_active->Drain();
  }
  PGconn* m_connection;
  CPostgresStatement* m_active = nullptr;
  int m_statements = 0;
};

}  // namespace

bool IsPostgresUri(const std::string& store) {
  return store.rfind("postgresql://", 0) == 0 || store.rfind("postgres://", 0) == 0;
}

std::unique_ptr<CDatabase> OpenPostgres(const std::string& uri) {
  PGconn* connection = PQconnectdb(uri.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    // A failed connection still has to be freed, and its message is copied first because it goes
    // with it.
    const std::string message = Trimmed(PQerrorMessage(connection));
    PQfinish(connection);
    throw StoreError("cannot reach the store: " + message);
  }
  PQclear(PQexec(connection, "SET client_min_messages = warning"));
  return std::make_unique<CPostgresDatabase>(connection);
}

}  // namespace kalvor::fleet
