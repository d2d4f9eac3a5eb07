#include "report/input/run_join.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace kalvor {

namespace {

auto StartKey(const LogTime& t) {
  return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
}

std::string Counts(const RunContext& context) {
  const char* const names[3] = {"RotateEdge", "Render", "RotateSolid"};
  std::string text;
  for (int s = 0; s < 3; ++s) {
    if (!context.counts[s]) continue;
    text += (text.empty() ? "" : " ") + std::string(names[s]) + "=" +
            std::to_string(*context.counts[s]);
  }
  if (text.empty()) return text;
  return text + (context.countsFromSettings ? " (Kalvor.ini)" : " (defaults)");
}

std::string Adapters(const RunContext& context) {
  std::string text;
  for (const std::string& adapter : context.adapters) text += (text.empty() ? "" : ", ") + adapter;
  return text;
}

std::string Renderer(const RunContext& context) {
  return context.renderer.empty() ? "no OpenGL context" : context.renderer;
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

std::string MeasuredGroup(const RunContext* context) {
  if (context == nullptr) return "";
  return context->model + " with " + Renderer(*context);
}

std::vector<MeasuredRow> MeasuredTable(const std::vector<const RunContext*>& runs) {
  struct Field {
    const char* name;
    std::string (*value)(const RunContext&);
  };
  const Field fields[] = {
      {"model", [](const RunContext& c) { return c.model; }},
      {"host", [](const RunContext& c) { return c.host; }},
      {"system", [](const RunContext& c) { return c.system; }},
      {"processor", [](const RunContext& c) { return c.processor; }},
      {"adapter", Adapters},
      {"OpenGL renderer", Renderer},
      {"OpenGL version", [](const RunContext& c) { return c.glVersion; }},
      {"Kalvor version", [](const RunContext& c) { return c.kalvor; }},
      {"counts", Counts},
  };
  std::vector<MeasuredRow> rows;
  for (const Field& field : fields) {
    std::vector<std::string> values;
    for (const RunContext* run : runs) {
      if (run == nullptr) continue;
      std::string value = field.value(*run);
      if (value.empty()) value = "unknown";
      if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
    }
    std::string text;
    for (const std::string& value : values) text += (text.empty() ? "" : "; ") + value;
    rows.push_back({field.name, text.empty() ? "not recorded" : text});
  }
  return rows;
}

}  // namespace kalvor
