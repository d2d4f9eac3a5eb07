// Tables and lines of the terminal report within a width of columns.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "report/views/table.h"

namespace kalvor {

// text (UTF-8) of at most width characters: a longer one keeps its start
// and its end around "…", so that the two ends of a path both show.
std::string ShortenMiddle(const std::string& text, std::size_t width);

// Writes the table's text columns, two spaces in and one between columns,
// within width characters. A table wider than that is written in parts,
// each repeating the key columns; a column is as wide as its widest cell,
// so that no figure is ever cut.
void WriteTextTable(std::ostream& out, const Table& table, std::size_t width);

}  // namespace kalvor
