// The comparison as a picture: for one label against the baseline, each
// series' percent difference with its interval as a horizontal bar, the
// overall figure on top, a zero line, and the band the labels count as the
// same within; slower to the right, faster to the left, said in words.
#pragma once

#include <string>
#include <vector>

#include "report/model/analysis.h"

namespace kalvor {

// An <svg> element of class "forest", kForestPlotHeight high.
const double kForestPlotHeight = 320;
std::string ForestPlot(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                       const LabelComparison& comparison);

}  // namespace kalvor
