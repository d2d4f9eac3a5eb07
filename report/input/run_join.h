// A log's runs joined with their records from Kalvor.runs.jsonl, and what
// the records say of a label's runs together.
#pragma once

#include <string>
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

// The group of a label's runs that measured one model with one renderer:
// runs of one group are compared with each other, runs of different ones
// not. "" for a run without a record.
std::string MeasuredGroup(const RunContext* context);

// One line of a label's "what was measured" table: a field and the values
// its runs' records give, each different one once, in order of first
// appearance, joined by "; "; "not recorded" when no run has a record.
struct MeasuredRow {
  std::string field;
  std::string value;
};
// The rows, in this order: model, host, system, processor, adapter, OpenGL
// renderer and version, Kalvor version, counts.
std::vector<MeasuredRow> MeasuredTable(const std::vector<const RunContext*>& runs);

}  // namespace kalvor
