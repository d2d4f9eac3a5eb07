/*
 * Matches records to log runs by start time and counts how many fit each run. The constructor
 * sorts each log's runs by start, and Take finds the equal starts by binary search, then lets
 * Matches judge the ends. Results are final only after the last Take, as a later record can make a
 * run ambiguous.
 */
#include "report/input/run_join.h"

#include <algorithm>

#include "report/input/run_context_reader.h"

namespace kalvor {

namespace {

const std::int64_t kNoEnd = -1;

// The caller has already matched the starts. A run without an end fits only a record that has no
// end or lost bytes.
bool Matches(const RunContext& record, std::int64_t runEnd) {
  const bool lostBytes = record.logAccepted < record.logGiven;
  return !record.end || lostBytes || (runEnd != kNoEnd && TimeKey(*record.end) == runEnd);
}

}  // namespace

CRunJoiner::CRunJoiner(const std::vector<const ParsedLog*>& logs)
    : m_runsByStart(logs.size()), m_runs(logs.size()) {
  for (std::size_t l = 0; l < logs.size(); ++l) {
    m_runs[l].resize(logs[l]->runs.size());
    std::size_t r = 0;
    for (const RunRecord& run : logs[l]->runs) {
      if (run.start) {
        m_runsByStart[l].push_back(
            {TimeKey(*run.start), run.end ? TimeKey(*run.end) : kNoEnd, r});
      }
      ++r;
    }
    std::sort(m_runsByStart[l].begin(), m_runsByStart[l].end(),
              [](const RunTimes& a, const RunTimes& b) {
                return a.start != b.start ? a.start < b.start : a.run < b.run;
              });
  }
}

// m_kept and m_shared hold the record, so the returned pointer stays valid as long as the joiner.
const RunContext* CRunJoiner::Kept(const RunContext& record) {
  SharedRunContext& kept = m_kept[AlikeKey(record)];
  if (!kept) {
    kept = std::make_shared<const RunContext>(record);
    m_shared[kept.get()] = kept;
  }
  return kept.get();
}

SharedRunContext CRunJoiner::Shared(const RunContext* record) const {
  const auto found = m_shared.find(record);
  return found == m_shared.end() ? nullptr : found->second;
}

void CRunJoiner::Take(RunContext&& record) {
  bool matched = false;
  if (record.logOpened) {
    const std::int64_t start = TimeKey(record.start);
    for (std::size_t l = 0; l < m_runsByStart.size(); ++l) {
      const std::vector<RunTimes>& runs = m_runsByStart[l];
      auto at = std::lower_bound(runs.begin(), runs.end(), start,
                                 [](const RunTimes& run, std::int64_t key) { return run.start < key; });
      // Counted before any run is marked, as shared depends on the total within this log.
      std::size_t matching = 0;
      for (auto it = at; it != runs.end() && it->start == start; ++it) {
        matching += Matches(record, it->end) ? 1 : 0;
      }
      for (; at != runs.end() && at->start == start; ++at) {
        if (!Matches(record, at->end)) continue;
        RunJoin& join = m_runs[l][at->run];
        if (join.matches < 2) join.lines[join.matches] = record.line;
        if (join.matches == 0) join.record = Kept(record);
        join.matches = std::min(join.matches + 1, 2);
        join.shared = join.shared || matching > 1;
      }
      matched = matched || matching > 0;
    }
  }
  if (matched) return;
  // Past the cap a record is counted and dropped.
  if (m_unmatched.size() < kShownRecordWarnings) {
    m_unmatched.push_back({std::move(record)});
  }
  ++m_unmatchedCount;
}

}  // namespace kalvor
