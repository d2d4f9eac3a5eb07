// A table of the report as a value: its columns and its rows, built once
// and rendered by every output (text, markdown, HTML, CSV).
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
  kDataView = 4u,  // CSV
  kShownViews = kTextView | kPageView,
  kAllViews = kTextView | kPageView | kDataView,
};

struct Column {
  std::string key;    // the CSV header: "rotate_edges_runs"
  std::string title;  // the header people read: "runs"
  std::size_t width;  // in the terminal table, in characters
  bool left = false;  // aligned left rather than right
  unsigned views = kAllViews;
  std::string brief = {};  // the title in the terminal, when shorter than title
};

struct Cell {
  std::string text;              // as people read it; "-" for none
  std::optional<double> number;  // the figure itself, for data files
  bool none = false;             // no figure: an empty field in data files
};
Cell TextCell(std::string text);
// An integer, written as such everywhere.
Cell CountCell(long long count);
// A figure with its text for people; "-" and an empty field when none.
Cell FigureCell(const std::optional<double>& value, std::string text);
Cell NoneCell();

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
