// The report's data for other tools, written as it goes.
#pragma once

#include <ostream>
#include <vector>

#include "report/model/analysis.h"
#include "report/views/csv_table.h"

namespace kalvor {

// The tables of report_tables.h as CSV, each with one header line, and
// as JSON, each row an object under the same keys.

// One row per measurement (MeasurementsTable).
void WriteMeasurementsCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                          const Analysis& analysis);
// One row per run: its state, damage, and per series its measurements,
// warm-up and value.
void WriteRunsCsv(std::ostream& out, const std::vector<LabelledLog>& logs, const Analysis& analysis,
                  const CsvStyle& style = {});
// One row per label and series over the label's compared runs.
void WriteSeriesCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                    const Analysis& analysis, const CsvStyle& style = {});
// One row per label against the baseline, overall and per series: runs and
// measurements a side, ratio, interval, p, significance, what the sample
// resolves, runs needed, the verdict.
void WriteComparisonCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                        const Analysis& analysis, const CsvStyle& style = {});
// Everything as one JSON document: schema_version, tool, the labels with
// their series, the comparisons with their verdicts, the notes and warnings,
// and every run with every raw measurement, written run by run.
void WriteReportJson(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis);
const int kJsonSchemaVersion = 5;

}  // namespace kalvor
