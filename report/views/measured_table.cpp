#include "report/views/measured_table.h"

#include "report/input/run_join.h"

namespace kalvor {

bool HasRunRecords(const LabelledLog& log) {
  for (const std::optional<RunContext>& context : log.contexts) {
    if (context) return true;
  }
  return false;
}

Table WhatWasMeasuredTable(const LabelledLog& log) {
  std::vector<const RunContext*> runs;
  for (const std::optional<RunContext>& context : log.contexts) {
    if (context) runs.push_back(&*context);
  }
  std::vector<std::vector<Cell>> rows;
  for (const MeasuredRow& row : MeasuredTable(runs)) {
    rows.push_back({TextCell(log.label), TextCell(row.field), TextCell(row.value)});
  }
  return Fixed({{"label", "label", 12, true, kDataView},
                {"field", "measured", 15, true},
                {"value", "value", 61, true}},
               std::move(rows), 2);
}

}  // namespace kalvor
