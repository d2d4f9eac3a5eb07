// A log's runs joined with their records from Kalvor.runs.jsonl.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "report/model/log_model.h"
#include "report/model/run_context.h"

namespace kalvor {

// How one of a log's runs came out of the join.
struct RunJoin {
  std::optional<RunContext> record;  // the first record that matched it
  std::int64_t matches = 0;          // the records that matched it
  std::int64_t lines[2] = {0, 0};    // the lines of the first two of them
  bool shared = false;               // one of them matched another run as well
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
  // The first kShownRecordWarnings records that matched no run, and all of them counted.
  const std::vector<UnmatchedRecord>& Unmatched() const { return m_unmatched; }
  std::int64_t UnmatchedCount() const { return m_unmatchedCount; }

 private:
  std::vector<const ParsedLog*> m_logs;
  // By log: its runs' indices by their start, in log order.
  std::vector<std::map<std::int64_t, std::vector<std::size_t>>> m_runsByStart;
  std::vector<std::vector<RunJoin>> m_runs;
  std::vector<UnmatchedRecord> m_unmatched;
  std::int64_t m_unmatchedCount = 0;
};

}  // namespace kalvor
