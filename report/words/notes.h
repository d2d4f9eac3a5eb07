// The notes of a report in words, from the values the analysis and the
// grouping of the runs hold.
#pragma once

#include <string>
#include <vector>

#include "report/model/analysis.h"

namespace kalvor {

// One note as a line: "b: 3 of 40 measurements of open lie outside ...".
std::string NoteText(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                     const Note& note);
// Every note of the analysis, in its order.
std::vector<std::string> NoteTexts(const std::vector<LabelledLog>& logs, const Analysis& analysis);

}  // namespace kalvor
