/*
 * Makes a table of what one log's run records say, a row per field in the order of
 * kAllMeasuredFields, which the JSON export relies on.
 */
#include "report/views/measured_table.h"

#include "report/model/what_was_measured.h"
#include "report/words/report_words.h"

namespace kalvor {

Table WhatWasMeasuredTable(const LabelledLog& log) {
  const std::vector<const RunContext*> runs = RecordsOf(log);
  std::vector<std::vector<Cell>> rows;
  for (MeasuredField field : kAllMeasuredFields) {
    rows.push_back({TextCell(log.label), TextCell(MeasuredFieldName(field)),
                    TextCell(MeasuredValueText(MeasuredValues(runs, field)))});
  }
  // The label is a column for CSV only, but its cell stands in every row.
  return Fixed({ColumnOf("label", 12, true, kCsvView), ColumnOf("field", 15, true),
                ColumnOf("value", 61, true)},
               std::move(rows), 2);
}

}  // namespace kalvor
