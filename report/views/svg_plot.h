// The report's chart: one panel per series, with the measurements of each
// label's compared runs that enter the tests (warm-ups left out), each label
// in one colour. Runs that are damaged or incomplete are counted in the
// legend, not drawn.
#pragma once

#include <string>
#include <vector>

#include "report/model/analysis.h"

namespace kalvor {

// The chart as a file of its own: an XML declaration and one <svg> element
// that opens with the picture of each comparison (ForestPlot), then the
// measurements.
std::string SvgPlot(const std::vector<LabelledLog>& logs, const Analysis& analysis);

// The chart as an <svg> element, for a page to hold inline.
std::string SvgPlotElement(const std::vector<LabelledLog>& logs);

}  // namespace kalvor
