/*
 * Attaches run records to logs, then splits logs whose runs measured different things.
 * ReadRunRecords collects the logs that share a record file, streams the file through a CRunJoiner
 * and stores each joined record in contexts, at the index of its run. GroupByWhatWasMeasured reads
 * those contexts, so it has to come second; it replaces the list of logs and moves the baseline
 * index with it. Trouble with a record file becomes a warning, and runs that get no record are
 * kept without one.
 */
#include "report/input/run_records_input.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "console/console_text.h"
#include "report/input/file_buffer.h"
#include "report/input/run_context_reader.h"
#include "report/input/run_join.h"
#include "report/model/what_was_measured.h"
#include "report/words/language.h"

namespace kalvor {

namespace {

namespace fs = std::filesystem;

// Line numbers start at 1; 0 or less leaves the path alone.
std::string Where(const std::string& path, std::int64_t line) {
  return line > 0 ? path + ":" + std::to_string(line) : path;
}

// The groups' keys of the log's runs in order of first appearance; runs
// without a record have "".
std::vector<std::string> GroupsOf(const LabelledLog& log) {
  std::vector<std::string> groups;
  for (const SharedRunContext& context : log.contexts) {
    const std::string group = MeasuredGroup(context.get());
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  return groups;
}

// The part of the log whose runs belong to the group, under its own label:
// the label and what tells the group apart, its model's file name, its
// renderer, or both.
LabelledLog GroupOf(const LabelledLog& log, const std::string& group, bool models, bool renderers) {
  // This label stays only for the group without records; the first run that has one replaces it
  // below.
  LabelledLog part{log.label + " [no run record]", log.path, {}, {}};
  std::size_t r = 0;
  for (const RunRecord& run : log.log.runs) {
    // r moves on before the group test, which keeps it in step with the runs that are passed over.
    const SharedRunContext context = log.contexts[r++];
    if (MeasuredGroup(context.get()) != group) continue;
    if (context && part.log.runs.empty()) {
      const std::string model = fs::u8path(context->model).filename().u8string();
      part.label = log.label + " [" + (models ? model : "") + (models && renderers ? ", " : "") +
                   (renderers ? Renderer(*context) : "") + "]";
    }
    part.log.runs.push_back(run);
    part.contexts.push_back(context);
  }
  return part;
}

// Whether the log's records name more than one value of the field.
template <typename Field>
bool Differ(const LabelledLog& log, Field field) {
  // Set once a first value is seen. An empty string counts as a value, so value.empty() could not
  // tell this.
  const std::string* first = nullptr;
  std::string value;
  for (const SharedRunContext& context : log.contexts) {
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
  return (fs::u8path(logPath).parent_path() / "Kalvor.runs.jsonl").u8string();
}

namespace {

// 1170919 as "1,170,919".
std::string Grouped(std::int64_t count) {
  // For 1170919 the commas go in at 4 and then at 1, from the right, so the earlier positions stay
  // valid. A minus sign would be taken for a digit; the callers pass counts above zero.
  std::string digits = std::to_string(count);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string RunWords(const RunRecord& run) {
  return run.start ? Say("the run that started {}", Readable(*run.start))
                   : Tr("the run without a timestamp");
}

// The records of one file joined to the logs beside it.
void JoinRecordFile(const std::string& path, std::istream& in,
                    const std::vector<LabelledLog*>& logs, std::vector<RecordWarning>* warnings) {
  std::vector<const ParsedLog*> parsed;
  std::string names;
  for (const LabelledLog* log : logs) {
    parsed.push_back(&log->log);
    // Follows "is not in" in the warning, so two logs read as "a nor b".
    names = names.empty() ? log->path : Say("{} nor {}", names, log->path);
  }
  CRunJoiner joiner(parsed);
  // All records have to be taken before Runs() is read, since a second match undoes a join.
  const RecordLines lines =
      ReadRunContexts(in, [&](RunContext&& record) { joiner.Take(std::move(record)); });
  for (const Warning& warning : lines.damaged) {
    warnings->push_back({Where(path, warning.line) + ": " + warning.text});
  }
  // With 25 damaged lines, 10 are listed and this is 15.
  const auto hidden = lines.damagedCount - static_cast<std::int64_t>(lines.damaged.size());
  if (hidden > 0) {
    warnings->push_back({Say("{}: \u2026 and {} more lines are no record", path, Grouped(hidden))});
  }
  if (!lines.readToEnd) warnings->push_back({Say("{}: could not be read to its end", path)});
  for (const UnmatchedRecord& unmatched : joiner.Unmatched()) {
    const RunContext& record = unmatched.record;
    warnings->push_back({Say("{}: the run that started {} is not in {}", Where(path, record.line),
                             Readable(record.start), names),
                         record});
  }
  const auto more = joiner.UnmatchedCount() - static_cast<std::int64_t>(joiner.Unmatched().size());
  if (more > 0) {
    warnings->push_back({Say("{}: \u2026 and {} more records match no run", path, Grouped(more))});
  }

  for (std::size_t l = 0; l < logs.size(); ++l) {
    LabelledLog& log = *logs[l];
    std::int64_t without = 0;
    for (std::size_t r = 0; r < log.log.runs.size(); ++r) {
      const RunJoin& join = joiner.Runs()[l][r];
      if (join.Joined()) {
        // Shared ownership lets the record outlive joiner, which ends with this function.
        log.contexts.Set(r, joiner.Shared(join.record));
        if (Failed(*join.record)) log.log.runs.AddDamage(r, kFailedRun);
        continue;
      }
      // Every run without a record is counted, but only the first 10 get a warning of their own;
      // the rest are summed up below.
      if (without++ >= static_cast<std::int64_t>(kShownRecordWarnings)) continue;
      const RunRecord run = log.log.runs[r];
      const std::string where = Where(log.path, run.firstLine) + ": " + RunWords(run);
      // Tested before the count of matches, as a run can be both; the shared case wins.
      if (join.shared) {
        warnings->push_back({Say("{} has no record: the one at {} matches another run as well, "
                                 "and which is its run is not known",
                                 where, Where(path, join.lines[0]))});
      } else if (join.matches > 1) {
        warnings->push_back({Say("{} has no record: the records at lines {} and {} of {} both "
                                 "match it, and which is its own is not known",
                                 where, join.lines[0], join.lines[1], path)});
      } else {
        warnings->push_back({lines.damagedCount > 0
                                 ? Say("{} has no record in {}; it may be one of its damaged lines",
                                       where, path)
                                 : Say("{} has no record in {}", where, path)});
      }
    }
    if (without > static_cast<std::int64_t>(kShownRecordWarnings)) {
      warnings->push_back(
          {Say("{}: \u2026 and {} more runs have no record in {}", log.path,
               Grouped(without - static_cast<std::int64_t>(kShownRecordWarnings)), path)});
    }
  }
}

// Why what was opened is no record to read; "" for a file.
std::string NotARecord(FileKind kind) {
  switch (kind) {
    case FileKind::kRegular:
      return "";
    case FileKind::kFolder:
      return Tr("is a folder");
    case FileKind::kDevice:
      return Tr("is a device");
    case FileKind::kOther:
      break;
  }
  return Tr("is a pipe or socket");
}

// A file of ours open through stdio, closed when it goes.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::vector<RecordWarning> ReadRunRecords(std::vector<LabelledLog>* logs) {
  // The logs by the record file beside them, each file once.
  struct RecordFile {
    std::string path, identity;
    std::vector<LabelledLog*> logs;
  };
  // These hold pointers into *logs, which therefore must not be resized while they are in use.
  std::vector<RecordFile> files;
  for (LabelledLog& log : *logs) {
    // Gives every run an empty entry first, so that contexts fits the runs even when no record
    // file is read.
    log.contexts.assign(log.log.runs.size(), nullptr);
    const std::string path = RunRecordPath(log.path);
    std::error_code error;
    // weakly_canonical also takes a path that does not exist. Two spellings of one folder give one
    // identity, and its logs are joined in a single pass; separate passes would report the runs of
    // one log as missing from the other.
    const std::string identity = fs::weakly_canonical(fs::u8path(path), error).u8string();
    const auto file = std::find_if(files.begin(), files.end(),
                                   [&](const RecordFile& f) { return f.identity == identity; });
    if (file == files.end()) {
      files.push_back({path, identity, {&log}});
    } else {
      file->logs.push_back(&log);
    }
  }
  std::vector<RecordWarning> warnings;
  for (const RecordFile& file : files) {
    std::error_code error;
    // No record file means no warning. The overload with an error code keeps exists from throwing.
    if (!fs::exists(fs::u8path(file.path), error)) continue;
    std::string reason;
    FileKind kind = FileKind::kOther;
    std::unique_ptr<std::FILE, FileCloser> opened(OpenToRead(file.path, &kind, &reason));
    if (opened == nullptr) {
      warnings.push_back(
          {Say("{}: cannot be read: {}; the runs are shown without their records", file.path,
               reason)});
      continue;
    }
    const std::string notARecord = NotARecord(kind);
    if (!notARecord.empty()) {
      warnings.push_back(
          {Say("{}: {}, not a run record; the runs are shown without their records", file.path,
               notARecord)});
      continue;
    }
    // Destroyed in reverse order: the stream, its buffer, then the file they read from.
    CFileBuffer buffer(opened.get());
    std::istream in(&buffer);
    JoinRecordFile(file.path, in, file.logs, &warnings);
  }
  return warnings;
}

// *baseline must be a valid index on entry, so *logs must not be empty.
std::vector<Note> GroupByWhatWasMeasured(std::vector<LabelledLog>* logs, std::size_t* baseline) {
  std::vector<Note> notes;
  std::vector<LabelledLog> grouped;
  std::vector<std::size_t> source;  // the log each of grouped comes from
  std::size_t newBaseline = 0;
  for (std::size_t l = 0; l < logs->size(); ++l) {
    LabelledLog& log = (*logs)[l];
    log.contexts.resize(log.log.runs.size());
    // With baseline 1 and the first log split in two, the new baseline is 2. If the baseline log
    // is itself split, its first group takes the place.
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
    // Taken anew because the runs without a record were erased from groups. With g1, "" and g2,
    // groups has 2 entries and all has 3, so those runs get a part of their own.
    const std::vector<std::string> all = GroupsOf(log);
    // Written before the parts are added, so grouped.size() is the index of the first one.
    notes.push_back({NoteKind::kSplitByMeasured,
                     grouped.size(),
                     {},
                     log.label,
                     static_cast<int>(groups.size()),
                     all.size()});
    for (const std::string& group : all) {
      grouped.push_back(GroupOf(log, group, models, renderers));
      source.push_back(l);
    }
  }
  *logs = std::move(grouped);
  *baseline = newBaseline;
  // Read only after both replacements above, so the index and the list belong together.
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
