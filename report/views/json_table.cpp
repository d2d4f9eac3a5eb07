#include "report/views/json_table.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "text/utf8.h"

namespace kalvor {
namespace {

Json Figured(double value, Figure figure) {
  if (!std::isfinite(value)) return nullptr;
  switch (figure) {
    case Figure::kCount:
      return static_cast<long long>(value);
    case Figure::kFlag:
      return value != 0;
    case Figure::kNumber:
      break;
  }
  return value;
}

}  // namespace

Json JsonText(const std::string& bytes) { return DecodeUtf8OrCp1251(bytes); }

Json JsonCell(const Cell& cell) {
  if (cell.list) {
    Json list = Json::array();
    for (const std::optional<double>& value : *cell.list) {
      list.push_back(value ? Figured(*value, cell.figure) : nullptr);
    }
    return list;
  }
  if (cell.number) return Figured(*cell.number, cell.figure);
  if (cell.none) return nullptr;
  return JsonText(cell.text);
}

Json JsonRow(const Table& table, const std::vector<Cell>& cells) {
  Json row = Json::object();
  // A table's keys differ: each is added at the end, without looking for it first.
  auto& members = static_cast<Json::object_t::Container&>(row.get_ref<Json::object_t&>());
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    if (table.columns[c].views & kJsonView)
      members.emplace_back(table.columns[c].key, JsonCell(cells[c]));
  }
  return row;
}

namespace {

// Text JsonDump writes as it is: printable ASCII but for quotes and
// backslashes.
bool Plain(const std::string& text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

void AppendText(std::string* text, const std::string& bytes) {
  if (Plain(bytes)) {
    *text += '"';
    *text += bytes;
    *text += '"';
  } else {
    *text += JsonDump(JsonText(bytes), -1);
  }
}

void AppendFigure(std::string* text, double value, Figure figure) {
  if (!std::isfinite(value)) {
    *text += "null";
    return;
  }
  char digits[64];
  char* end = digits;
  switch (figure) {
    case Figure::kCount:
      end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value)).ptr;
      break;
    case Figure::kFlag:
      *text += value != 0 ? "true" : "false";
      return;
    case Figure::kNumber:
      // The shortest digits that read back as the value, as the JSON library writes them.
      end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
      break;
  }
  text->append(digits, end);
}

}  // namespace

CJsonRows::CJsonRows(const Table& table) {
  for (const Column& column : table.columns) {
    std::string key;
    if (column.views & kJsonView) {
      AppendText(&key, column.key);
      key += ':';
    }
    m_keys.push_back(std::move(key));
  }
}

void CJsonRows::Append(std::string* text, const std::vector<Cell>& cells) const {
  *text += '{';
  bool first = true;
  for (std::size_t c = 0; c < m_keys.size(); ++c) {
    if (m_keys[c].empty()) continue;
    if (!first) *text += ',';
    first = false;
    *text += m_keys[c];
    const Cell& cell = cells[c];
    if (cell.list) {
      *text += '[';
      for (std::size_t i = 0; i < cell.list->size(); ++i) {
        if (i > 0) *text += ',';
        const std::optional<double>& value = (*cell.list)[i];
        value ? AppendFigure(text, *value, cell.figure) : void(*text += "null");
      }
      *text += ']';
    } else if (cell.number) {
      AppendFigure(text, *cell.number, cell.figure);
    } else if (cell.none) {
      *text += "null";
    } else {
      AppendText(text, cell.text);
    }
  }
  *text += '}';
}

std::string JsonDump(const Json& json, int indent) {
  const std::string text = json.dump(indent, ' ', false, Json::error_handler_t::replace);
  // U+007F to U+009F escaped too, which a terminal may take for controls.
  // They stand only inside strings, and the text is UTF-8: U+0080 to
  // U+009F are C2 80 to C2 9F.
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = text[i], next = i + 1 < text.size() ? text[i + 1] : 0;
    if (c == 0x7F || (c == 0xC2 && next >= 0x80 && next <= 0x9F)) {
      escaped += fmt::format("\\u{:04x}", c == 0x7F ? c : next);
      i += c == 0x7F ? 0 : 1;
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

}  // namespace kalvor
