#include "report/views/json_table.h"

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
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    if (table.columns[c].views & kJsonView) row[table.columns[c].key] = JsonCell(cells[c]);
  }
  return row;
}

std::string JsonDump(const Json& json, int indent) {
  return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kalvor
