// A log's runs joined with their records from Kalvor.runs.jsonl.
#pragma once

#include <vector>

#include "report/model/log_model.h"
#include "report/model/run_context.h"

namespace kalvor {

struct JoinedRuns {
  // By index of the log's runs: its record, or null for a run without one.
  std::vector<const RunContext*> contextOfRun;
  // Records whose run the log does not hold (a log that could not be
  // written, or a record beside another log), in the record's order.
  std::vector<const RunContext*> unmatched;
};

// Matches each record to the log's run that started at the same time, to
// the millisecond: the record's start is the run's first timestamp. Runs
// that share a start are matched in the order of both files. The pointers
// point into contexts.
JoinedRuns JoinRuns(const ParsedLog& log, const RunContexts& contexts);

}  // namespace kalvor
