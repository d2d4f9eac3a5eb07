// A log's runs joined with their records from Kalvor.runs.jsonl.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "report/model/log_model.h"
#include "report/model/run_context.h"

namespace kalvor {

// How one of a log's runs came out of the join.
struct RunJoin {
  // The first record that matched it, kept once for all the runs whose
  // records say the same (its line and times are the first of those's).
  const RunContext* record = nullptr;
  std::int64_t lines[2] = {0, 0};  // the lines of the first two records that matched it
  std::int32_t matches = 0;        // the records that matched it, counted up to 2
  bool shared = false;             // one of them matched another run as well
  // Whether the run has its record: one matched it, and only it.
  bool Joined() const { return matches == 1 && !shared; }
};

// A record that matched no run of the logs (its line, its run's start and
// whether that run failed are in it).
struct UnmatchedRecord {
  RunContext record;
};

// Joins the records of one file to the runs of the logs beside it, one
// record at a time as they are read. A record matches a run that started
// and ended at the same times, to the millisecond (the record's start and
// end are the run's first and last timestamps); one whose log lost bytes,
// or without an end, matches on the start alone. A record of a run whose
// log was not opened (held, not writable) matches none. Only matching
// records are kept, at most one per run, so that memory is bounded by the
// logs' runs, not by the file.
class CRunJoiner {
 public:
  explicit CRunJoiner(const std::vector<const ParsedLog*>& logs);
  void Take(RunContext&& record);
  // By log, then by run.
  const std::vector<std::vector<RunJoin>>& Runs() const { return m_runs; }
  // A record of Runs(), to keep.
  SharedRunContext Shared(const RunContext* record) const;
  // The first kShownRecordWarnings records that matched no run, and all of them counted.
  const std::vector<UnmatchedRecord>& Unmatched() const { return m_unmatched; }
  std::int64_t UnmatchedCount() const { return m_unmatchedCount; }

 private:
  // A run by its start and end (TimeKey, kNoEnd for none).
  struct RunTimes {
    std::int64_t start, end;
    std::size_t run;
  };
  // The record as kept: once for all records alike.
  const RunContext* Kept(const RunContext& record);

  // By log: its runs with a start, by start and then in log order.
  std::vector<std::vector<RunTimes>> m_runsByStart;
  std::vector<std::vector<RunJoin>> m_runs;
  std::unordered_map<std::string, SharedRunContext> m_kept;  // by AlikeKey
  std::unordered_map<const RunContext*, SharedRunContext> m_shared;
  std::vector<UnmatchedRecord> m_unmatched;
  std::int64_t m_unmatchedCount = 0;
};

}  // namespace kalvor
