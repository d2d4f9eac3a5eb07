/*
 * Writes a Table as delimited text in the style given. Header and rows skip the columns without
 * kCsvView by the same test, which keeps them aligned. Numbers are written unquoted, so the
 * style's separator must differ from its decimal symbol.
 */
#include "report/views/csv_table.h"

#include <fmt/format.h>

#include <cmath>

#include "report/views/display_text.h"

namespace kalvor {

std::string CsvField(const std::string& bytes, const CsvStyle& style) {
  // No control character reaches the file: a field never spans lines.
  const std::string text = TerminalText(bytes);
  // The zero ends the set for find_first_of, which takes a C string.
  const char special[] = {style.separator, '"', '\0'};
  if (text.find_first_of(special) == std::string::npos) return text;
  std::string quoted = "\"";
  // A quote inside a field is doubled: a"b becomes "a""b".
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string CsvNumber(double value, const CsvStyle& style) {
  if (!std::isfinite(value)) return "";
  std::string text = fmt::format("{}", value);
  for (char& c : text) {
    if (c == '.') c = style.decimal;
  }
  return text;
}

void WriteCsvHeader(std::ostream& out, const Table& table, const CsvStyle& style) {
  bool first = true;
  for (const Column& column : table.columns) {
    if ((column.views & kCsvView) == 0) continue;
    out << (first ? "" : std::string(1, style.separator)) << column.key;
    first = false;
  }
  out << "\n";
}

void WriteCsvRows(std::ostream& out, const Table& table, const CsvStyle& style) {
  for (std::size_t r = 0; r < table.rows; ++r) {
    // A row must supply a cell for every column, hidden ones included, since cells are looked up
    // by column index.
    const std::vector<Cell> cells = table.row(r);
    std::string line;
    bool first = true;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      if ((table.columns[c].views & kCsvView) == 0) continue;
      if (!first) line += style.separator;
      first = false;
      const Cell& cell = cells[c];
      if (cell.number && cell.figure != Figure::kNumber) {
        // Other figure kinds are written as whole numbers; the cast drops any fraction.
        line += std::to_string(static_cast<long long>(*cell.number));
      } else if (cell.number) {
        line += CsvNumber(*cell.number, style);
      } else if (!cell.none) {
        // A cell marked none stays empty, but its separator is already written, so later fields
        // keep their place.
        line += CsvField(cell.text, style);
      }
    }
    out << line << "\n";
  }
}

}  // namespace kalvor
