// kalvor-fleet export: the runs by month, the segments and the changes as
// CSV files with a header row, UTF-8, for an engine to read as they are.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "fleet/command_output.h"
#include "fleet/commands.h"
#include "fleet/fleet_time.h"
#include "fleet/store.h"
#include "fleet/store_sql.h"

namespace kalvor::fleet {
namespace fs = std::filesystem;
namespace {

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string Csv(const std::string& text) {
  // Other text passes through unchanged. Inside a quoted field each quote is doubled: 5" disk, new
  // becomes "5"" disk, new".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

// An absent value gives an empty field, the same as an empty text does.
std::string Csv(const std::optional<std::string>& text) { return text ? Csv(*text) : ""; }

// A file stream does not throw by default, it only goes into a failed state; this turns that state
// into the exception that ExportCommand reports.
void Check(std::ofstream& out, const fs::path& path) {
  if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

// One file of runs per month, opened as the first run of its month comes.
class CMonthFiles {
 public:
  explicit CMonthFiles(fs::path folder) : m_folder(std::move(folder)) {}
  std::ofstream& For(const std::string& month) {
    // A month seen for the first time gets a null pointer here, so the header is written once per
    // file however the months are mixed. Each stream stays open until Close, and the reference
    // returned stays good because the map owns the stream.
    std::unique_ptr<std::ofstream>& file = m_files[month];
    if (!file) {
      const fs::path path = m_folder / (month + ".csv");
      file = std::make_unique<std::ofstream>(path, std::ios::binary);
      *file << "machine_id,start,segment";
      for (Series series : kAllSeries) *file << ',' << SeriesKey(series);
      *file << '\n';
      Check(*file, path);
    }
    return *file;
  }
  void Close() {
    for (auto& [month, file] : m_files) {
      // A write error may surface only when the buffer is written out at closing, so the check
      // comes after it. Leaving this to the destructor would lose the error.
      file->close();
      Check(*file, m_folder / (month + ".csv"));
    }
  }

 private:
  fs::path m_folder;
  std::map<std::string, std::unique_ptr<std::ofstream>> m_files;
};

}  // namespace

// Writes the runs, segments, machines and changes in turn and stops at the first file that fails,
// returning 1; files already written stay in the folder.
int ExportCommand(const CommonOptions& options, const std::string& folder) {
  try {
    std::error_code error;
    // Comes before the store is opened. A folder that does not exist passes and is created below;
    // one whose content cannot be read counts as not empty, because is_empty then returns false.
    if (fs::exists(folder, error) && !fs::is_empty(folder, error))
      return Message(1, folder + ": not an empty folder; the export writes only into a new one");
    auto store = CFleetStore::Open(options.store, false);
    const fs::path root(folder);
    // Creates the root as well as "runs" in it; the files below are opened inside them.
    fs::create_directories(root / "runs");

    CMonthFiles months(root / "runs");
    std::int64_t runs = 0;
    store->ForEachRun([&](const RunRow& run) {
      // The month of the start picks the file: a run at 2024-03-31T23:59:59.999 goes to
      // 2024-03.csv.
      std::ofstream& out = months.For(YearMonth(run.start));
      out << Csv(run.machine) << ',' << IsoMilliseconds(run.start) << ',' << run.segment;
      // A series without a value still gets its comma, so that the columns stay under the header
      // that CMonthFiles wrote. ShortestNumber keeps the exact double.
      for (int s = 0; s < kSeriesCount; ++s)
        out << ',' << (run.values[s] ? ShortestNumber(*run.values[s]) : "");
      out << '\n';
      ++runs;
    });
    // Must follow the last run, since it closes the streams that For hands out.
    months.Close();

    const fs::path segmentsPath = root / "segments.csv";
    std::ofstream segments(segmentsPath, std::ios::binary);
    segments << "machine_id,segment,first,last,runs";
    for (const char* field : kConfigurationFieldNames) segments << ',' << field;
    segments << '\n';
    for (const MachineInfo& machine : store->Machines()) {
      // One row per segment, with the machine's key repeated and the nine configuration fields
      // after the run count, in the order of the header above.
      for (const SegmentInfo& info : machine.segments) {
        segments << Csv(machine.key) << ',' << info.segment.number
                 << ',' << IsoMilliseconds(info.segment.first) << ','
                 << IsoMilliseconds(info.segment.last) << ',' << info.segment.runs;
        // An absent field is left empty here, where the HTML page writes "not recorded".
        for (const auto& field : info.configuration.fields) segments << ',' << Csv(field);
        segments << '\n';
      }
    }
    segments.close();
    Check(segments, segmentsPath);

    const fs::path machinesPath = root / "machines.csv";
    std::ofstream machines(machinesPath, std::ios::binary);
    machines << "machine_id,name,named_by\n";
    for (const MachineInfo& machine : store->Machines()) {
      machines << Csv(machine.key) << ',' << Csv(machine.name) << ','
               << (machine.fromRecord ? "record" : "folder") << '\n';
    }
    machines.close();
    Check(machines, machinesPath);

    const fs::path changesPath = root / "changes.csv";
    std::ofstream changes(changesPath, std::ios::binary);
    changes << "machine_id,segment,at,field,from,to\n";
    // Each change names its field, with the value before and after it; the segment number is the
    // one the change carries.
    for (const ChangeRow& row : store->Changes()) {
      changes << Csv(row.machine) << ',' << row.change.segment << ','
              << IsoMilliseconds(row.change.at) << ',' << row.change.field << ','
              << Csv(row.change.from) << ',' << Csv(row.change.to) << '\n';
    }
    changes.close();
    Check(changes, changesPath);
    if (options.json.empty()) return 0;
    Json document;
    document["schema_version"] = 1;
    document["runs"] = runs;
    document["folder"] = folder;
    // Comes after the CSV files are closed and checked, so the summary appears only for a complete
    // export.
    WriteJson(options.json, document);
    return 0;
  } catch (const std::exception& error) {
    return Message(1, error.what());
  }
}

}  // namespace kalvor::fleet
