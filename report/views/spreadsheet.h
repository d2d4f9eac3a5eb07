// The --excel file: for a manager with a spreadsheet, not for programs.
// Headers in the report's language, figures rounded to what the data
// supports, and beside each figure what was measured.
#pragma once

#include <ostream>
#include <vector>

#include "report/model/analysis.h"
#include "report/views/csv_table.h"

namespace kalvor {

// A byte-order mark, then each label against the baseline, overall and per
// series (the difference in percent with its interval, p, the verdict),
// an empty line, and every run with its values in seconds; each row with
// the label's machine, card, renderer, OpenGL version, model and Kalvor
// version. Seconds have 4 decimals, percents 1, p 4; in the style's
// separator and decimal symbol.
void WriteSpreadsheetCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                         const Analysis& analysis, const CsvStyle& style);

}  // namespace kalvor
