// The report for a terminal: one row per run, and with several labels a
// comparison of their pooled figures and their ratios to the first label's.
#pragma once

#include <string>
#include <vector>

#include "report/report_data.h"

std::string TextReport(const std::vector<LabelledLog>& logs);
