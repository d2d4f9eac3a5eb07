// Reads Kalvor.runs.jsonl, the run record beside a log, into RunContexts.
#pragma once

#include <cstddef>
#include <istream>

#include "report/model/run_context.h"

namespace kalvor {

// The longest line of a record that is read: longer ones are damaged.
const std::size_t kMaxRecordLineBytes = 64 * 1024;

// Reads the record line by line in memory bounded by its lines. A line that
// is not a JSON object with the plug-in's version and a start time in
// ISO 8601, or is longer than kMaxRecordLineBytes, is skipped with a
// warning naming it; empty lines are skipped silently. A member of the
// wrong type reads as absent.
RunContexts ReadRunContexts(std::istream& in);

}  // namespace kalvor
