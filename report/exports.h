// The report's data for other tools.
#pragma once

#include <string>
#include <vector>

#include "report/report_data.h"

// One row per measurement: label, file, run, start, complete, series (open,
// zoom or a series name), index from 1, seconds.
std::string MeasurementsCsv(const std::vector<LabelledLog>& logs);
// One row per run with its figures, as the terminal table has them.
std::string RunsCsv(const std::vector<LabelledLog>& logs);
// Both as one JSON document: "runs" (each with its series and their
// measurements), "measurements" and "warnings".
std::string ReportJson(const std::vector<LabelledLog>& logs);
