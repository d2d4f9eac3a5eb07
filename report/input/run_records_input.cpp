#include "report/input/run_records_input.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "report/input/run_context_reader.h"
#include "report/input/run_join.h"
#include "report/model/what_was_measured.h"

namespace kalvor {

namespace {

std::string Where(const std::string& path, std::int64_t line) {
  return line > 0 ? path + ":" + std::to_string(line) : path;
}

// The groups' keys of the log's runs in order of first appearance; runs
// without a record have "".
std::vector<std::string> GroupsOf(const LabelledLog& log) {
  std::vector<std::string> groups;
  for (const std::optional<RunContext>& context : log.contexts) {
    const std::string group = MeasuredGroup(context ? &*context : nullptr);
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  return groups;
}


// The part of the log whose runs belong to the group, under its own label:
// the label and what tells the group apart, its model's file name, its
// renderer, or both.
LabelledLog GroupOf(const LabelledLog& log, const std::string& group, bool models, bool renderers) {
  LabelledLog part{log.label + " [no run record]", log.path, {}, {}};
  part.log.times = log.log.times;
  for (std::size_t r = 0; r < log.log.runs.size(); ++r) {
    const std::optional<RunContext>& context = log.contexts[r];
    if (MeasuredGroup(context ? &*context : nullptr) != group) continue;
    if (context && part.log.runs.empty()) {
      const std::string model = std::filesystem::u8path(context->model).filename().u8string();
      part.label = log.label + " [" + (models ? model : "") + (models && renderers ? ", " : "") +
                   (renderers ? Renderer(*context) : "") + "]";
    }
    part.log.runs.push_back(log.log.runs[r]);
    part.contexts.push_back(context);
  }
  return part;
}

// Whether the log's records name more than one value of the field.
template <typename Field>
bool Differ(const LabelledLog& log, Field field) {
  const std::string* first = nullptr;
  std::string value;
  for (const std::optional<RunContext>& context : log.contexts) {
    if (!context) continue;
    const std::string next = field(*context);
    if (first == nullptr) {
      value = next;
      first = &value;
    } else if (next != value) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string RunRecordPath(const std::string& logPath) {
  return (std::filesystem::u8path(logPath).parent_path() / "Kalvor.runs.jsonl").u8string();
}

std::vector<std::string> AttachRunRecords(const RunContexts& contexts, const std::string& path,
                                          LabelledLog* log) {
  std::vector<std::string> warnings;
  for (const Warning& warning : contexts.warnings) {
    warnings.push_back(Where(path, warning.line) + ": " + warning.text);
  }
  const auto hidden = contexts.warningCount - static_cast<std::int64_t>(contexts.warnings.size());
  if (hidden > 0)
    warnings.push_back(path + ": " + std::to_string(hidden) + " more warnings not shown");

  const JoinedRuns joined = JoinRuns(log->log, contexts);
  log->contexts.assign(log->log.runs.size(), std::nullopt);
  for (std::size_t r = 0; r < log->log.runs.size(); ++r) {
    const RunContext* context = joined.contextOfRun[r];
    if (context == nullptr) continue;
    log->contexts[r] = *context;
    if (Failed(*context)) log->log.runs[r].damage |= kFailedRun;
  }
  log->unmatched.clear();
  for (const RunContext* context : joined.unmatched) log->unmatched.push_back(*context);
  return warnings;
}

std::vector<std::string> ReadRunRecords(LabelledLog* log) {
  const std::string path = RunRecordPath(log->path);
  // The names are UTF-8: on Windows a narrow path would be read in the ANSI
  // code page and miss a folder of other characters.
  const std::filesystem::path file = std::filesystem::u8path(path);
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    log->contexts.assign(log->log.runs.size(), std::nullopt);
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  if (!in || std::filesystem::is_directory(file, error)) {
    log->contexts.assign(log->log.runs.size(), std::nullopt);
    return {path + ": cannot be read; the runs are shown without their records"};
  }
  return AttachRunRecords(ReadRunContexts(in), path, log);
}

std::vector<Note> GroupByWhatWasMeasured(std::vector<LabelledLog>* logs, std::size_t* baseline) {
  std::vector<Note> notes;
  std::vector<LabelledLog> grouped;
  std::vector<std::size_t> source;  // the log each of grouped comes from
  std::size_t newBaseline = 0;
  for (std::size_t l = 0; l < logs->size(); ++l) {
    LabelledLog& log = (*logs)[l];
    log.contexts.resize(log.log.runs.size());
    if (l == *baseline) newBaseline = grouped.size();
    std::vector<std::string> groups = GroupsOf(log);
    // Runs without a record join the one group there is.
    groups.erase(std::remove(groups.begin(), groups.end(), std::string()), groups.end());
    if (groups.size() <= 1) {
      grouped.push_back(std::move(log));
      source.push_back(l);
      continue;
    }
    const bool models = Differ(log, [](const RunContext& c) { return c.model; });
    const bool renderers = Differ(log, Renderer);
    const std::vector<std::string> all = GroupsOf(log);
    notes.push_back({NoteKind::kSplitByMeasured, grouped.size(), {}, log.label,
                     static_cast<int>(groups.size()), all.size()});
    for (const std::string& group : all) {
      grouped.push_back(GroupOf(log, group, models, renderers));
      source.push_back(l);
    }
  }
  *logs = std::move(grouped);
  *baseline = newBaseline;
  const std::vector<std::string> baseModels = ModelsOf((*logs)[*baseline]);
  for (std::size_t l = 0; l < logs->size(); ++l) {
    const std::vector<std::string> models = ModelsOf((*logs)[l]);
    // Groups of one log are named by their models already.
    if (source[l] == source[*baseline] || models.empty() || baseModels.empty() ||
        models == baseModels) {
      continue;
    }
    notes.push_back({NoteKind::kModelsDiffer, l});
  }
  return notes;
}

}  // namespace kalvor
