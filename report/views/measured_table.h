// The "what was measured" table of a label, from its runs' records.
#pragma once

#include "report/model/report_data.h"
#include "report/views/table.h"

namespace kalvor {

// One row per field (model, host, system, processor, adapter, OpenGL
// renderer and version, Kalvor version, counts) with what the label's
// records give.
Table WhatWasMeasuredTable(const LabelledLog& log);

}  // namespace kalvor
