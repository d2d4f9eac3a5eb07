/*
 * Lays a table out as lines of text, splitting it by columns when it is too wide. WriteTextTable
 * goes through the rows once to find the column widths, then once more for each part that Part
 * picks, writing a heading line and the rows through WriteRow. Rows are fetched afresh on each
 * pass and not kept, so table.row must give the same cells for the same index each time.
 */
#include "report/views/text_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "report/views/display_text.h"
#include "report/views/text_wrap.h"
#include "report/words/language.h"

namespace kalvor {
namespace {

const std::size_t kIndent = 2;

// A column's header, short where it has a brief one.
const std::string& Heading(const Column& column) {
  return column.brief.empty() ? column.title : column.brief;
}

// The min keeps the unsigned subtraction from wrapping when text is wider than the column; it is
// then written whole, without padding.
std::string Padded(const std::string& text, std::size_t width, bool left) {
  const std::string pad(width - std::min(width, TextWidth(text)), ' ');
  return left ? text + pad : pad + text;
}

// The columns of one part: the key columns, then as many of the others
// from `from` on as fit, at least one.
std::vector<std::size_t> Part(const std::vector<std::size_t>& shown, std::size_t keys,
                              std::size_t from, const std::vector<std::size_t>& widths,
                              std::size_t width, std::size_t* next) {
  std::vector<std::size_t> part(shown.begin(), shown.begin() + keys);
  // The line's length: the indent, the columns and a space between each two.
  std::size_t length = kIndent;
  for (std::size_t c : part) length += widths[c] + 1;
  std::size_t i = from;
  for (; i < shown.size(); ++i) {
    const std::size_t added = widths[shown[i]];
    // length already counts the space after the last column. With width 30, a key of 10 gives 2 +
    // 10 + 1 = 13; a column of 8 ends at 21 and makes length 22; another of 9 would end at 31, so
    // it starts the next part. The first column after the keys is taken whatever its width, so
    // each part moves on.
    if (length + added > width && part.size() > keys) break;
    length += added + 1;
    part.push_back(shown[i]);
  }
  *next = i;
  return part;
}

void WriteRow(std::ostream& out, const Table& table, const std::vector<std::size_t>& widths,
              const std::vector<std::size_t>& part, const std::vector<std::string>& texts) {
  std::string line(kIndent, ' ');
  for (std::size_t k = 0; k < part.size(); ++k) {
    const Column& column = table.columns[part[k]];
    line += (k == 0 ? "" : " ") + Padded(texts[k], widths[part[k]], column.left);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out << line << "\n";
}

}  // namespace

std::string ShortenMiddle(const std::string& text, std::size_t width) {
  const std::size_t length = TextWidth(text);
  if (length <= width) return text;
  if (width == 0) return "";
  // One character goes to the ellipsis and the start gets the odd one: width 10 keeps 5 characters
  // and 4.
  const std::size_t head = (width - 1) / 2 + (width - 1) % 2, tail = width - 1 - head;
  return text.substr(0, AfterCharacters(text, head)) + "\u2026" +
         text.substr(AfterCharacters(text, length - tail));
}

void WriteTextTable(std::ostream& out, const Table& table, std::size_t width) {
  std::vector<std::size_t> shown;
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    if (table.columns[c].views & kTextView) shown.push_back(c);
  }
  std::size_t keys = 0;
  for (std::size_t c = 0; c < table.keyColumns && c < table.columns.size(); ++c) {
    if (table.columns[c].views & kTextView) ++keys;
  }
  // Each column as wide as its widest text: no figure is ever cut.
  std::vector<std::size_t> widths;
  for (const Column& column : table.columns) {
    widths.push_back(std::max(column.width, TextWidth(Heading(column))));
  }
  for (std::size_t r = 0; r < table.rows; ++r) {
    const std::vector<Cell> cells = table.row(r);
    for (std::size_t c : shown) widths[c] = std::max(widths[c], TextWidth(cells[c].text));
  }
  // The test from == keys lets a table with nothing but key columns print once; the break at the
  // end stops a second round.
  for (std::size_t from = keys, next = keys; from < shown.size() || from == keys; from = next) {
    const std::vector<std::size_t> part = Part(shown, keys, from, widths, width, &next);
    if (from > keys) out << "\n";
    std::vector<std::string> texts;
    for (std::size_t c : part) {
      texts.push_back(Heading(table.columns[c]));
    }
    WriteRow(out, table, widths, part, texts);
    for (std::size_t r = 0; r < table.rows; ++r) {
      const std::vector<Cell> cells = table.row(r);
      texts.clear();
      for (std::size_t c : part) texts.push_back(TerminalText(cells[c].text));
      WriteRow(out, table, widths, part, texts);
    }
    if (next >= shown.size()) break;
  }
}

}  // namespace kalvor
