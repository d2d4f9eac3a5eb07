// The runs of one Kalvor.log and the record beside it, as the store keeps
// them: each sound run with its machine, start, digest, configuration and
// run values; the others counted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fleet/configuration.h"
#include "report/model/log_model.h"

namespace kalvor::fleet {

struct FoundRun {
  std::string machineId;    // the record's stable id, or the folder machine's
  std::string machineName;  // the record's machine name, or the folder machine's
  bool fromRecord = false;  // the machine is named by the record
  std::int64_t start = 0;
  // Of the run's figures as the log holds them: with the machine and the
  // start, a run's identity, so that a grown log adds only its new runs.
  std::int64_t digest = 0;
  std::optional<Configuration> configuration;  // none without a record
  std::optional<double> values[kSeriesCount];
};

// A file's size and modification time: an unchanged log is not read again.
struct FileStamp {
  std::int64_t size = -1;  // -1 for a file that is not there
  std::int64_t modified = 0;
  bool operator==(const FileStamp& o) const { return size == o.size && modified == o.modified; }
};
FileStamp StampOf(const std::string& path);

struct LogRuns {
  std::string path;  // the log's
  FileStamp log, record;
  std::vector<FoundRun> runs;  // sound runs, in log order
  std::int64_t incomplete = 0, damaged = 0, withoutRecord = 0;
  std::vector<std::string> warnings;  // "path:line: text", for the reader
};

// The folder machine of a log found under the PATH given: the folder's
// path relative to PATH, or PATH's own folder name for a log right in it.
std::string FolderMachine(const std::string& logPath, const std::string& given);

// Reads the log and its record. Throws std::runtime_error naming the file
// when either cannot be read. A log holding no run counts as one damaged.
LogRuns ReadLogRuns(const std::string& logPath, const std::string& folderMachine);

// The Kalvor.log files in the PATHs, folders searched recursively, each
// with its folder machine, sorted by path. Throws std::runtime_error for a
// PATH that is not there.
struct FoundLog {
  std::string path, folderMachine;
};
std::vector<FoundLog> FindLogs(const std::vector<std::string>& given);

}  // namespace kalvor::fleet
