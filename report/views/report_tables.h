// The report's tables, each defined once here and rendered by every output.
#pragma once

#include <cstddef>
#include <vector>

#include "report/model/analysis.h"
#include "report/views/table.h"

namespace kalvor {

// One row per run of the label: its number, start, state and damage, and
// per series its measurements, its warm-up and its value.
Table RunsTable(const std::vector<LabelledLog>& logs, std::size_t label);

// One row per series of the label over its compared runs: runs and
// measurements, warm-up, median, quartiles, mean, sd, outliers, and where
// the variance is (between and within runs, the intraclass correlation).
Table SeriesTable(const Analysis& analysis, std::size_t label);

// One row per series and one for the overall figure of a label against the
// baseline: runs (and measurements) a side, the ratio with its 95 %
// interval, p, the decision, what the sample can resolve, the runs needed
// for 5 % and 10 %, and the verdict.
Table ComparisonTable(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                      const LabelComparison& comparison);

}  // namespace kalvor
