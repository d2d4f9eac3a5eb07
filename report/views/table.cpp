/*
 * Builds the columns and cells of a table, and a whole table from rows already at hand. A count,
 * flag or figure pairs the text people read with the number data files write, and an absent flag
 * or figure becomes NoneCell's dash.
 */
#include "report/views/table.h"

#include <memory>
#include <utility>

#include "report/words/headings.h"

namespace kalvor {

Column ColumnOf(const std::string& key, std::size_t width, bool left, unsigned views) {
  return {key, ColumnTitle(key), width, left, views, ColumnBrief(key)};
}

Cell TextCell(std::string text) { return {std::move(text), std::nullopt, false}; }

Cell CountCell(long long count) {
  return {std::to_string(count), static_cast<double>(count), false, Figure::kCount};
}

Cell FlagCell(const std::optional<bool>& flag) {
  if (!flag) return NoneCell();
  return {*flag ? "1" : "0", *flag ? 1.0 : 0.0, false, Figure::kFlag};
}

Cell FigureCell(const std::optional<double>& value, std::string text) {
  if (!value) return NoneCell();
  return {std::move(text), value, false};
}

Cell NoneCell() { return {"-", std::nullopt, true}; }

Cell ListCell(std::vector<std::optional<double>> values, Figure figure) {
  return {"", std::nullopt, false, figure, std::move(values)};
}

Table Fixed(std::vector<Column> columns, std::vector<std::vector<Cell>> rows,
            std::size_t keyColumns) {
  // Copies of the table copy the row function and so share these rows, which live as long as any
  // of them does. An index must be below table.rows.
  auto held = std::make_shared<std::vector<std::vector<Cell>>>(std::move(rows));
  Table table;
  table.columns = std::move(columns);
  table.rows = held->size();
  table.row = [held](std::size_t i) { return (*held)[i]; };
  table.keyColumns = keyColumns;
  return table;
}

}  // namespace kalvor
