/*
 * Finds logs under the given paths and turns each into runs ready for the store. FindLogs pairs
 * every log with the folder machine that FolderMachine derives, and ReadLogRuns then parses one
 * log, joins its record and sorts the runs into incomplete, damaged and sound. Only sound runs get
 * a digest and values. An unreadable file throws, while trouble inside a readable log becomes a
 * count and a warning.
 */
#include "fleet/log_runs.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "fleet/fleet_time.h"
#include "report/input/log_parser.h"
#include "report/input/run_context_reader.h"
#include "report/input/run_records_input.h"
#include "report/model/report_data.h"
#include "report/words/report_words.h"

namespace kalvor::fleet {
namespace fs = std::filesystem;
namespace {

// 64-bit FNV-1a.
class CDigest {
 public:
  // Hashes the bytes as they lie in memory, so both the order of the Add calls and the width of
  // each value shape the result. Changing either gives a known run a new digest and so a new
  // identity.
  void Add(const void* data, std::size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      m_hash ^= bytes[i];
      m_hash *= 1099511628211ull;
    }
  }
  void Add(double value) { Add(&value, sizeof value); }
  void Add(std::int64_t value) { Add(&value, sizeof value); }
  // Keeps all 64 bits and only reads them as signed, so a digest may be negative.
  std::int64_t Value() const { return static_cast<std::int64_t>(m_hash); }

 private:
  std::uint64_t m_hash = 14695981039346656037ull;
};

// The run must have a start, which ReadLogRuns checks first. Only figures from the log go in, so a
// record that turns up later leaves the digest as it was.
std::int64_t DigestOf(const RunRecord& run) {
  CDigest digest;
  digest.Add(Milliseconds(*run.start));
  // The -1 stands in for an absent time, which keeps it apart from a time of 0.
  digest.Add(run.openTime.value_or(-1.0));
  digest.Add(run.zoomTime.value_or(-1.0));
  for (int s = 0; s < 3; ++s) {
    digest.Add(static_cast<std::int64_t>(run.announced[s].value_or(-1)));
    // The size goes in ahead of the times to mark where each series ends: two times then one
    // hashes differently from one then two, even when the three numbers are the same.
    digest.Add(static_cast<std::int64_t>(run.size[s]));
    digest.Add(run.times.data() + run.First(s), run.size[s] * sizeof(double));
  }
  return digest.Value();
}

bool IsLogName(const fs::path& path) {
  std::string name = path.filename().string();
  // The lambda takes unsigned char because tolower is undefined for negative values. "KALVOR.LOG"
  // matches too.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name == "kalvor.log";
}

}  // namespace

FileStamp StampOf(const std::string& path) {
  std::error_code error;
  FileStamp stamp;
  const auto size = fs::file_size(path, error);
  if (error) return stamp;
  const auto modified = fs::last_write_time(path, error);
  if (error) return stamp;
  // Filled in only after both queries have succeeded, so a failure of either leaves the whole
  // stamp at its "not there" default.
  stamp.size = static_cast<std::int64_t>(size);
  stamp.modified =
      std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
  return stamp;
}

std::string FolderMachine(const std::string& logPath, const std::string& given) {
  std::error_code error;
  const fs::path folder = fs::absolute(fs::path(logPath), error).parent_path();
  fs::path base = fs::absolute(fs::path(given), error);
  // A log given by its own path counts as lying right in its folder, so it is named by that
  // folder.
  if (fs::is_regular_file(base, error)) base = base.parent_path();
  const fs::path relative = folder.lexically_relative(base.lexically_normal());
  // For /data/a/ws7/Kalvor.log under /data this gives "a/ws7", with forward slashes on every
  // platform. A log right in /data gives "." and takes the name "data" below.
  if (!relative.empty() && relative != ".") return relative.generic_u8string();
  fs::path name = base.lexically_normal();
  // A path given with a trailing slash has an empty last part, so one step up is needed to reach
  // the folder's name.
  if (name.filename().empty()) name = name.parent_path();
  return name.filename().u8string();
}

std::vector<FoundLog> FindLogs(const std::vector<std::string>& given) {
  std::vector<FoundLog> logs;
  for (const std::string& path : given) {
    std::error_code error;
    // A file named outright is taken whatever it is called; the name test applies only to folder
    // searches.
    if (fs::is_regular_file(path, error)) {
      logs.push_back({path, FolderMachine(path, path)});
      continue;
    }
    if (!fs::is_directory(path, error)) throw std::runtime_error(path + ": no such file or folder");
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error);
    if (error) throw std::runtime_error(path + ": cannot be read: " + error.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (error) throw std::runtime_error(path + ": cannot be read: " + error.message());
      // Has its own error code, so an entry whose type cannot be determined is just passed over.
      std::error_code kind;
      if (IsLogName(it->path()) && it->is_regular_file(kind)) {
        logs.push_back({it->path().string(), FolderMachine(it->path().string(), path)});
      }
    }
  }
  // Sorting puts equal paths side by side, which std::unique needs in order to drop a log reached
  // twice, for instance by its own path and through its folder.
  std::sort(logs.begin(), logs.end(),
            [](const FoundLog& a, const FoundLog& b) { return a.path < b.path; });
  logs.erase(std::unique(logs.begin(), logs.end(),
                         [](const FoundLog& a, const FoundLog& b) { return a.path == b.path; }),
             logs.end());
  return logs;
}

LogRuns ReadLogRuns(const std::string& logPath, const std::string& folderMachine) {
  LogRuns result;
  result.path = logPath;
  // Stamped before reading: if the log grows meanwhile, the older stamp no longer matches and the
  // log is read again next time.
  result.log = StampOf(logPath);
  LabelledLog log{folderMachine, logPath, {}, {}};
  {
    std::ifstream in(logPath, std::ios::binary);
    if (!in) throw std::runtime_error(logPath + ": cannot be read");
    log.log = ReadLog(in);
    if (in.bad()) throw std::runtime_error(logPath + ": cannot be read to its end");
  }
  for (const Warning& warning : log.log.warnings) {
    result.warnings.push_back(logPath + ":" + std::to_string(warning.line) + ": " + warning.text);
  }
  const std::string recordPath = RunRecordPath(logPath);
  result.record = StampOf(recordPath);
  std::error_code error;
  // A missing record is fine, but one that exists must be a regular file that opens. Otherwise its
  // runs would pass as having no record.
  if (fs::exists(recordPath, error) &&
      (!fs::is_regular_file(recordPath, error) || !std::ifstream(recordPath, std::ios::binary))) {
    throw std::runtime_error(recordPath + ": cannot be read");
  }
  // ReadRunRecords works on a list, so the log is moved into a list of one and taken back
  // afterwards.
  std::vector<LabelledLog> logs = {std::move(log)};
  for (const RecordWarning& warning : ReadRunRecords(&logs)) {
    result.warnings.push_back(RecordWarningText(warning));
  }
  log = std::move(logs.front());
  // Gives every run a context slot, empty where there is no record, so that contexts[r] below is
  // in range.
  log.contexts.resize(log.log.runs.size());
  if (log.log.runs.empty()) {
    ++result.damaged;
    result.warnings.push_back(logPath + ": holds no Kalvor run");
  }
  for (std::size_t r = 0; r < log.log.runs.size(); ++r) {
    const RunRecord& run = log.log.runs[r];
    // Tested before damage, so a run that is both counts as incomplete only and gives no warning.
    if (!run.complete) {
      ++result.incomplete;
      continue;
    }
    if (run.damage != 0 || !run.start) {
      ++result.damaged;
      const std::string failure = RunFailureText(log, r);
      result.warnings.push_back(logPath + ":" + std::to_string(run.firstLine) + ": run damaged: " +
                                (run.start ? DamageText(run.damage) : "no start time") +
                                (failure.empty() ? "" : " (" + failure + ")"));
      continue;
    }
    FoundRun found;
    const SharedRunContext& record = log.contexts[r];
    // Reached by sound runs only, so incomplete and damaged runs are not counted here.
    if (!record) ++result.withoutRecord;
    // A record without a machine id leaves the run with the folder machine for both id and name,
    // yet its configuration is still used.
    found.fromRecord = record && !record->machineId.empty();
    found.machineId = found.fromRecord ? record->machineId : folderMachine;
    found.machineName =
        found.fromRecord && !record->machineName.empty() ? record->machineName : found.machineId;
    found.start = Milliseconds(*run.start);
    found.digest = DigestOf(run);
    if (record) found.configuration = ConfigurationOf(*record);
    for (int s = 0; s < kSeriesCount; ++s) {
      found.values[s] = RunValue(run, kAllSeries[s]);
    }
    result.runs.push_back(std::move(found));
  }
  return result;
}

}  // namespace kalvor::fleet
