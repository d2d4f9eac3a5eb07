// A self-contained SVG chart: each series' measurements per run, and a bar
// chart of the means per run (one log) or per label (several).
#pragma once

#include <string>
#include <vector>

#include "report/report_data.h"

// Every measurement is one <circle class="measurement">, every bar one
// <rect class="bar">.
std::string SvgPlot(const std::vector<LabelledLog>& logs);
