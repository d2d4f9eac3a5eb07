// The report's tables, each defined once here and rendered by every output.
#pragma once

#include <cstddef>
#include <vector>

#include "report/model/analysis.h"
#include "report/model/measurements.h"
#include "report/views/table.h"

namespace kalvor {

// One row per run of the label: its number, start, state and damage, the
// counts its summary announced, and per series its measurements (with the
// outliers among them), its warm-up and its value.
Table RunsTable(const std::vector<LabelledLog>& logs, const Analysis& analysis, std::size_t label);

// One row per series of the label over its compared runs: runs and
// measurements, warm-up, median, quartiles, mean, sd, range, outliers,
// where the variance is (between and within runs, the intraclass
// correlation), and the drift over the runs.
Table SeriesTable(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                  std::size_t label);

// One row per series and one for the overall figure of a label against the
// baseline: runs (and measurements) a side, the ratio with its 95 %
// interval, p, the decision, what the sample can resolve, the runs needed
// for 5 % and 10 %, and the verdict or why there is none.
Table ComparisonTable(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                      const LabelComparison& comparison);

// One row per measurement: label, file, run, start (ISO 8601, local time of
// unknown zone), state, series, index from 1 within its series, seconds,
// warmup (1 for a run's warm-up), outlier (1 outside Tukey's fences of its
// label's test measurements).
// Rows are made run by run as they are read in order.
Table MeasurementsTable(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                        std::size_t label);

}  // namespace kalvor
