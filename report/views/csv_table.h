// Tables as comma-separated values: for programs (a comma and a point), or
// for a spreadsheet in the user's own list separator and decimal symbol.
#pragma once

#include <ostream>
#include <string>

#include "report/views/table.h"

namespace kalvor {

struct CsvStyle {
  char separator = ',';
  char decimal = '.';
};

// Any bytes as one field on one line: TerminalText, quoted when it holds
// the separator or a quote.
std::string CsvField(const std::string& bytes, const CsvStyle& style = {});
// The shortest text that reads back as the same number, with the style's
// decimal symbol.
std::string CsvNumber(double value, const CsvStyle& style = {});

// The header line of the table's data columns, then each row.
void WriteCsvHeader(std::ostream& out, const Table& table, const CsvStyle& style = {});
void WriteCsvRows(std::ostream& out, const Table& table, const CsvStyle& style = {});

}  // namespace kalvor
