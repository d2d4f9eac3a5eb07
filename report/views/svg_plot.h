// The report's chart: one panel per series, with the measurements of each
// label's compared runs that enter the tests (warm-ups left out), each label
// in one colour. Runs that are damaged or incomplete are counted in the
// legend, not drawn.
#pragma once

#include <string>
#include <vector>

#include "report/model/report_data.h"

namespace kalvor {

// The chart as a file of its own: an XML declaration and the <svg> element.
std::string SvgPlot(const std::vector<LabelledLog>& logs);

// The chart as an <svg> element, for a page to hold inline.
std::string SvgPlotElement(const std::vector<LabelledLog>& logs);

}  // namespace kalvor
