// The sentences the report's outputs share, so that the text, the pages and
// the data files say the same.
#pragma once

#include <string>
#include <vector>

#include "report/model/analysis.h"

namespace kalvor {

// How the comparisons are made, in one paragraph.
extern const char kMethodText[];

// "12 runs, 10 compared, 1 incomplete, 1 damaged"
std::string RunCounts(const LabelSummary& label);
// "With 3 runs a side, only differences beyond ±21.4 % can be told from
// noise; finding 5 % takes about 40 runs a label, 10 % about 11." Empty
// when the comparison has no test.
std::string ResolutionLine(const Estimate& estimate);

}  // namespace kalvor
