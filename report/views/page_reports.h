// The report as markdown (pipe tables) and as one self-contained
// HTML page (tables and inline SVG charts; nothing is fetched).
#pragma once

#include <ostream>
#include <vector>

#include "report/model/analysis.h"

namespace kalvor {

void WriteMarkdownReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                         const Analysis& analysis);
// Each verdict is one <li class="verdict">, with the class "difference" too
// (and in bold) when it finds one.
void WriteHtmlReport(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis);

}  // namespace kalvor
