// Tables as JSON: a row is an object of its JSON columns under their keys,
// so that JSON names and writes each figure as the CSV does.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/views/table.h"

namespace kalvor {

using Json = nlohmann::ordered_json;

// Text of any bytes: what is not UTF-8 is read as Windows-1251.
Json JsonText(const std::string& bytes);
// A figure as a number (a count as an integer, a flag as true or false),
// text as a string, none as null, a list as an array.
Json JsonCell(const Cell& cell);
Json JsonRow(const Table& table, const std::vector<Cell>& cells);
// Rows of a table as JsonDump(JsonRow(...), -1) writes them, without a
// document in between and the keys made once: for tables of a million rows.
class CJsonRows {
 public:
  explicit CJsonRows(const Table& table);
  // The row's text appended to text.
  void Append(std::string* text, const std::vector<Cell>& cells) const;

 private:
  std::vector<std::string> m_keys;  // by column: "\"key\":", empty for one JSON leaves out
};
// The document as text: two spaces a level, UTF-8.
std::string JsonDump(const Json& json, int indent = 2);

}  // namespace kalvor
