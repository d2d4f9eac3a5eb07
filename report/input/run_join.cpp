#include "report/input/run_join.h"

#include "report/input/run_context_reader.h"

namespace kalvor {

namespace {

// A time as one number that orders and compares as the time does.
std::int64_t Key(const LogTime& t) {
  return ((((static_cast<std::int64_t>(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 +
          t.minute) * 61000 +
         t.second * 1000 + t.millisecond;
}

bool Matches(const RunContext& record, const RunRecord& run) {
  const bool lostBytes = record.logAccepted < record.logGiven;
  return !record.end || lostBytes || (run.end && Key(*record.end) == Key(*run.end));
}

}  // namespace

CRunJoiner::CRunJoiner(const std::vector<const ParsedLog*>& logs)
    : m_logs(logs), m_runsByStart(logs.size()), m_runs(logs.size()) {
  for (std::size_t l = 0; l < logs.size(); ++l) {
    m_runs[l].resize(logs[l]->runs.size());
    for (std::size_t r = 0; r < logs[l]->runs.size(); ++r) {
      const RunRecord& run = logs[l]->runs[r];
      if (run.start) m_runsByStart[l][Key(*run.start)].push_back(r);
    }
  }
}

void CRunJoiner::Take(RunContext&& record) {
  bool matched = false;
  if (record.logOpened) {
    for (std::size_t l = 0; l < m_logs.size(); ++l) {
      const auto runs = m_runsByStart[l].find(Key(record.start));
      if (runs == m_runsByStart[l].end()) continue;
      std::vector<std::size_t> matching;
      for (std::size_t r : runs->second) {
        if (Matches(record, m_logs[l]->runs[r])) matching.push_back(r);
      }
      for (std::size_t r : matching) {
        RunJoin& join = m_runs[l][r];
        if (join.matches < 2) join.lines[join.matches] = record.line;
        if (join.matches++ == 0) join.record = record;
        join.shared = join.shared || matching.size() > 1;
      }
      matched = matched || !matching.empty();
    }
  }
  if (matched) return;
  if (m_unmatched.size() < kShownRecordWarnings) {
    m_unmatched.push_back({std::move(record)});
  }
  ++m_unmatchedCount;
}

}  // namespace kalvor
