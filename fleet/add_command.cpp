// kalvor-fleet add: every log found in the PATHs, in one transaction.
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <future>
#include <iostream>
#include <set>
#include <thread>

#include "fleet/command_output.h"
#include "fleet/commands.h"
#include "fleet/log_runs.h"
#include "fleet/store.h"
#include "report/input/run_records_input.h"

namespace kalvor::fleet {
namespace {

// Warnings printed at most; the rest are counted.
const std::size_t kShownWarnings = 200;

// Logs are read on other threads ahead of the one the store takes: at most
// this many logs at once, and of their sizes together no more than
// kAheadBytes (one log however large), so that what is held stays that of
// a few files.
const std::size_t kMostAhead = 8;
const std::int64_t kAheadBytes = std::int64_t(64) << 20;

// A log found: its counts when it is unchanged since an earlier add, else
// its runs as they are being read.
struct AheadLog {
  std::optional<AddCounts> unchanged;
  // Valid only while `unchanged` is empty. A future from std::async waits in its destructor, so
  // dropping an unfinished one blocks until its read ends.
  std::future<LogRuns> runs;
  std::int64_t bytes = 0;
};

// A window over the list of logs: Next() fills the queue at the back and hands out its front, so
// results come in list order whatever order the reads finish in. Only the caller's thread queries
// the store; the workers run ReadLogRuns alone. Both constructor arguments are held by reference
// and must outlive the object.
class CReadAhead {
 public:
  CReadAhead(const std::vector<FoundLog>& logs, CFleetStore& store)
      : m_logs(logs), m_store(store),
        m_most(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostAhead)) {}
  // The next log in order, with as many after it started as the bounds allow.
  AheadLog Next() {
    while (m_next < m_logs.size() && m_ahead.size() < m_most) {
      // Absolute and normalized, so that a/../b.log and b.log ask the store about the same path;
      // links are not resolved.
      const std::string path =
          std::filesystem::absolute(m_logs[m_next].path).lexically_normal().string();
      const FileStamp log = StampOf(path);
      const std::int64_t bytes = std::max<std::int64_t>(log.size, 0);
      // An empty queue takes a log of any size, so the front taken below exists while logs remain.
      // With 40 MiB held, a 30 MiB log would make 70 and has to wait; m_next stays on it for the
      // next call.
      if (!m_ahead.empty() && m_bytes + bytes > kAheadBytes) break;
      AheadLog ahead;
      ahead.bytes = bytes;
      ahead.unchanged = m_store.UnchangedLog(path, log, StampOf(RunRecordPath(path)));
      if (!ahead.unchanged) {
        // An exception thrown by the read is kept in the future and comes out of get() in
        // AddCommand, where it ends the whole add.
        ahead.runs = std::async(std::launch::async, ReadLogRuns, path,
                                m_logs[m_next].folderMachine);
      }
      m_bytes += bytes;
      m_ahead.push_back(std::move(ahead));
      ++m_next;
    }
    AheadLog next = std::move(m_ahead.front());
    m_ahead.pop_front();
    m_bytes -= next.bytes;
    return next;
  }

 private:
  const std::vector<FoundLog>& m_logs;
  CFleetStore& m_store;
  const std::size_t m_most;
  std::deque<AheadLog> m_ahead;
  std::size_t m_next = 0;
  std::int64_t m_bytes = 0;
};

class CProgress {
 public:
  explicit CProgress(std::size_t total) : m_total(total), m_shown(isatty(STDERR_FILENO) && total > 1) {}
  // Runs during unwinding too, so the bar is gone before the catch block prints its message.
  ~CProgress() {
    if (m_shown) std::cerr << "\r\033[K";
  }
  void Step(std::size_t done) {
    if (!m_shown) return;
    const int width = 30;
    // A shown bar has a total of at least 2, so this never divides by zero. 50 of 120 logs give 30
    // * 50 / 120 = 12 marks.
    const int filled = static_cast<int>(width * done / m_total);
    std::cerr << "\r" << kProgram << ": [" << std::string(filled, '#')
              << std::string(width - filled, ' ') << "] " << done << "/" << m_total
              << " logs" << std::flush;
  }

 private:
  std::size_t m_total;
  bool m_shown;
};

// Removes the store's main file and the side files SQLite may leave beside it. The error_code
// overload does not throw, and a file that does not exist is no error.
void RemoveStoreFiles(const std::string& store) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    std::filesystem::remove(store + suffix, ignored);
}

Json CountsJson(const AddCounts& counts) {
  Json document;
  document["schema_version"] = 1;
  document["added"] = counts.added;
  document["known"] = counts.known;
  document["incomplete"] = counts.incomplete;
  document["damaged"] = counts.damaged;
  document["without_record"] = counts.withoutRecord;
  document["files"] = counts.files;
  return document;
}

}  // namespace

int AddCommand(const CommonOptions& options, const std::vector<std::string>& paths) {
  std::vector<FoundLog> logs;
  try {
    logs = FindLogs(paths);
  } catch (const std::exception& error) {
    return Message(1, error.what());
  }
  std::unique_ptr<CFleetStore> store;
  try {
    store = CFleetStore::Open(options.store, true);
  } catch (const StoreError& error) {
    return Message(1, error.what());
  }
  AddCounts counts;
  std::set<std::string> folderMachines;
  std::size_t warnings = 0;
  try {
    store->BeginAdd();
    CProgress progress(logs.size());
    CReadAhead ahead(logs, *store);
    for (std::size_t i = 0; i < logs.size(); ++i) {
      progress.Step(i);
      AheadLog log = ahead.Next();
      if (log.unchanged) {
        counts += *log.unchanged;
        continue;
      }
      const LogRuns runs = log.runs.get();
      for (const std::string& warning : runs.warnings) {
        // Counts past the limit as well: 250 warnings print 200 and leave 50 for the closing
        // message.
        if (warnings++ < kShownWarnings) Message(0, warning);
      }
      for (const FoundRun& run : runs.runs) {
        if (!run.fromRecord) folderMachines.insert(run.machineId);
      }
      counts += store->AddLog(runs);
    }
    progress.Step(logs.size());
    store->CommitAdd();
  } catch (const std::exception& error) {
    store->RollbackAdd();
    // Created() is asked while the store object still exists, and the files go only after reset()
    // has destroyed it. A store that was there before the add is kept.
    const bool created = store->Created();
    store.reset();
    if (created) RemoveStoreFiles(options.store);
    return Message(1, std::string(error.what()) + "; nothing of this add was kept");
  }
  if (warnings > kShownWarnings)
    Message(0, std::to_string(warnings - kShownWarnings) + " more warnings not shown");
  if (!folderMachines.empty()) {
    std::string names;
    std::size_t named = 0;
    for (const std::string& name : folderMachines) {
      // Ten names at most: of 13 machines the last three become " and 3 more".
      if (named++ == 10) {
        names += " and " + std::to_string(folderMachines.size() - 10) + " more";
        break;
      }
      names += (names.empty() ? "" : ", ") + name;
    }
    Message(0, "runs whose record names no machine are kept under the folder they came from: " +
                   names);
  }
  if (options.json != "-") {
    std::cout << counts.added << " runs added, " << counts.known << " already known, "
              << counts.incomplete << " incomplete, " << counts.damaged << " damaged, "
              << counts.withoutRecord << " without a record; " << counts.files
              << (counts.files == 1 ? " log read\n" : " logs read\n");
  }
  // The add is committed by now, so a failure to write the JSON returns 1 with the runs kept.
  if (!options.json.empty()) {
    try {
      WriteJson(options.json, CountsJson(counts));
    } catch (const std::exception& error) {
      return Message(1, error.what());
    }
  }
  return 0;
}

}  // namespace kalvor::fleet
