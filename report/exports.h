// The report's data for other tools, written as it goes.
#pragma once

#include <ostream>
#include <vector>

#include "report/analysis.h"

// One row per measurement: label, file, run, start (ISO 8601, local time of
// unknown zone), state, series, index from 1 within its series, seconds,
// warmup (1 for a run's first of a repeated series), outlier (1 outside
// Tukey's fences of its label's test measurements).
void WriteMeasurementsCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                          const Analysis& analysis);
// One row per run: its state, damage, and the figure of each series.
void WriteRunsCsv(std::ostream& out, const std::vector<LabelledLog>& logs);
// One row per label and series against the baseline: medians, ratio, its
// interval, p-value, smallest reachable p, significance and the verdict.
void WriteComparisonCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                        const Analysis& analysis);
// Everything as one JSON document: schema_version, tool, the labels with
// their series, the comparisons with their verdicts, the notes and warnings,
// and every run with every raw measurement.
void WriteReportJson(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis);
const int kJsonSchemaVersion = 2;
