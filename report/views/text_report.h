// The report for a terminal, at most 80 columns wide: with details each
// label's runs and series and each label against the baseline with its
// verdicts; then the notes, and last the summary, so that the answer is on
// the last screen.
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "report/model/analysis.h"

namespace kalvor {

const std::size_t kTextColumns = 80;

// Writes the report as it goes, one run at a time.
void WriteTextReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis, bool details = false);
// The summary alone, as the report ends.
void WriteTextSummary(std::ostream& out, const std::vector<LabelledLog>& logs,
                      const Analysis& analysis);

}  // namespace kalvor
