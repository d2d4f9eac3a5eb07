// The little of SQL the store needs, the same for SQLite and PostgreSQL:
// statements written once with $1, $2... parameters, prepared, bound and
// stepped row by row.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace kalvor::fleet {

// Why the store could not do what it was asked; the text is for the user.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CStatement {
 public:
  virtual ~CStatement() {}
  // Parameters count from 1.
  virtual void Bind(int index, std::int64_t value) = 0;
  virtual void Bind(int index, double value) = 0;
  virtual void Bind(int index, const std::string& value) = 0;
  virtual void BindNull(int index) = 0;
  void Bind(int index, const std::optional<std::string>& value) {
    if (value) Bind(index, *value);
    else BindNull(index);
  }
  void Bind(int index, const std::optional<double>& value) {
    if (value) Bind(index, *value);
    else BindNull(index);
  }
  void Bind(int index, const std::optional<std::int64_t>& value) {
    if (value) Bind(index, *value);
    else BindNull(index);
  }
  // Runs the statement on its first call; true while a row is there.
  virtual bool Step() = 0;
  // The rows the statement changed, once it has run.
  virtual std::int64_t Changes() = 0;
  // Ready to bind and run again.
  virtual void Reset() = 0;
  // Columns of the current row, from 0.
  virtual bool IsNull(int column) = 0;
  virtual std::int64_t Integer(int column) = 0;
  virtual double Real(int column) = 0;
  virtual std::string Text(int column) = 0;
  std::optional<std::string> OptionalText(int column) {
    if (IsNull(column)) return std::nullopt;
    return Text(column);
  }
  std::optional<double> OptionalReal(int column) {
    if (IsNull(column)) return std::nullopt;
    return Real(column);
  }
  std::optional<std::int64_t> OptionalInteger(int column) {
    if (IsNull(column)) return std::nullopt;
    return Integer(column);
  }
};

class CDatabase {
 public:
  virtual ~CDatabase() {}
  virtual void Execute(const std::string& sql) = 0;
  virtual std::unique_ptr<CStatement> Prepare(const std::string& sql) = 0;
  // A transaction that no other writer shares: for SQLite one that takes
  // the write lock at once; for PostgreSQL one that waits for the other
  // adds into the store to end.
  virtual void BeginWrite() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;  // never throws
  // The type of an integer key that the database numbers itself.
  virtual const char* KeyType() const = 0;
  // Whether a table of that name exists.
  virtual bool HasTable(const std::string& name) = 0;
  // How many bytes the store takes; -1 where the database cannot tell.
  virtual std::int64_t Bytes() = 0;
};

}  // namespace kalvor::fleet
