#include "report/input/run_join.h"

#include <map>
#include <tuple>

namespace kalvor {

namespace {

auto StartKey(const LogTime& t) {
  return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
}

}  // namespace

JoinedRuns JoinRuns(const ParsedLog& log, const RunContexts& contexts) {
  JoinedRuns joined;
  joined.contextOfRun.assign(log.runs.size(), nullptr);
  // Runs by their start, each list in log order.
  std::map<decltype(StartKey(LogTime())), std::vector<std::size_t>> runsByStart;
  for (std::size_t i = 0; i < log.runs.size(); ++i) {
    if (log.runs[i].start) runsByStart[StartKey(*log.runs[i].start)].push_back(i);
  }
  std::map<decltype(StartKey(LogTime())), std::size_t> taken;
  for (const RunContext& context : contexts.runs) {
    const auto key = StartKey(context.start);
    const auto runs = runsByStart.find(key);
    std::size_t& next = taken[key];
    if (runs == runsByStart.end() || next == runs->second.size()) {
      joined.unmatched.push_back(&context);
      continue;
    }
    joined.contextOfRun[runs->second[next++]] = &context;
  }
  return joined;
}

}  // namespace kalvor
