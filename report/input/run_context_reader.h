// Reads Kalvor.runs.jsonl, the run record beside a log, into RunContexts.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <vector>

#include "report/model/run_context.h"

namespace kalvor {

// The longest line of a record that is read: longer ones are damaged.
const std::size_t kMaxRecordLineBytes = 64 * 1024;

// A record file's lines that are no record, and whether it was read whole.
struct RecordLines {
  std::vector<Warning> damaged;  // the first kShownRecordWarnings
  std::int64_t damagedCount = 0;
  bool readToEnd = true;
};
// Of each kind of warning about records, at most this many are shown.
const std::size_t kShownRecordWarnings = 10;

// Reads the record line by line and hands each run's record to take as it
// is read, so that memory is bounded by one line and what take keeps. A
// line that is not a JSON object with the plug-in's version and a start
// time in ISO 8601, or is longer than kMaxRecordLineBytes, is skipped and
// counted; empty lines are skipped silently. A member of the wrong type
// reads as absent.
RecordLines ReadRunContexts(std::istream& in, const std::function<void(RunContext&&)>& take);

}  // namespace kalvor
