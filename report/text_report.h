// The report for a terminal, at most 100 columns wide: each label's runs and
// series, then each label against the baseline with its verdicts.
#pragma once

#include <ostream>
#include <vector>

#include "report/analysis.h"

const size_t kTextColumns = 100;

// Writes the report as it goes, one run at a time.
void WriteTextReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis);
