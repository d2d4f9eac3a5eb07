// The report for a terminal, at most 80 columns wide: each label's runs and
// series, then each label against the baseline with its verdicts.
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "report/model/analysis.h"

namespace kalvor {

const std::size_t kTextColumns = 80;

// Writes the report as it goes, one run at a time.
void WriteTextReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis);

}  // namespace kalvor
