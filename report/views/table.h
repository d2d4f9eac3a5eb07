// A table of the report as a value: its columns and its rows, built once
// and rendered by every output (text, markdown, HTML, CSV, JSON). A
// column's key is its CSV header and its JSON key.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kalvor {

// The outputs a column appears in.
enum View : unsigned {
  kTextView = 1u,  // the terminal report
  kPageView = 2u,  // markdown and HTML
  kCsvView = 4u,
  kJsonView = 8u,
  kShownViews = kTextView | kPageView,
  kDataView = kCsvView | kJsonView,
  kAllViews = kShownViews | kDataView,
};

struct Column {
  std::string key;    // the CSV header and JSON key: "rotate_edges_warmup"
  std::string title;  // the header people read: "runs"
  std::size_t width;  // in the terminal table, in characters
  bool left = false;  // aligned left rather than right
  unsigned views = kAllViews;
  std::string brief = {};  // the title in the terminal, when shorter than title
};
// The column of the key, with the headers that report/words gives it.
Column ColumnOf(const std::string& key, std::size_t width, bool left = false,
                unsigned views = kAllViews);

// How a data file writes a cell's figure.
enum class Figure {
  kNumber,
  kCount,  // an integer
  kFlag,   // 1 or 0; true or false in JSON
};

struct Cell {
  std::string text;              // as people read it; "-" for none
  std::optional<double> number;  // the figure itself, for data files
  bool none = false;             // no figure: an empty field in CSV, null in JSON
  Figure figure = Figure::kNumber;
  // A list of figures (none for null), in JSON alone.
  std::optional<std::vector<std::optional<double>>> list = std::nullopt;
};
Cell TextCell(std::string text);
// An integer, written as such everywhere.
Cell CountCell(long long count);
// A yes or no, none when there is no answer.
Cell FlagCell(const std::optional<bool>& flag);
// A figure with its text for people; "-" and an empty field when none.
Cell FigureCell(const std::optional<double>& value, std::string text);
Cell NoneCell();
// Figures or counts for JSON.
Cell ListCell(std::vector<std::optional<double>> values, Figure figure = Figure::kNumber);

struct Table {
  std::vector<Column> columns;
  std::size_t rows = 0;
  // Row i, made on demand, so that a table of a million runs is never held
  // whole; every row has one cell per column.
  std::function<std::vector<Cell>(std::size_t)> row;
  // Leading columns repeated in each part when a terminal table is split
  // to fit its width.
  std::size_t keyColumns = 1;
};

// The table with each row's cells made once: for small tables read often.
Table Fixed(std::vector<Column> columns, std::vector<std::vector<Cell>> rows,
            std::size_t keyColumns = 1);

}  // namespace kalvor
