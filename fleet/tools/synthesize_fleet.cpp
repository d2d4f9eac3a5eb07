// Writes a fleet of machines, each a folder with a Kalvor.log and a
// Kalvor.runs.jsonl, through the plug-in's own log class, results summary
// and run record: one run a day per machine, with driver updates for every
// machine and card swaps for some on the days chosen, and a clock speed
// that differs from run to run. For the fleet tool's tests, its example and
// its benchmark.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "bench/call_failures.h"
#include "bench/run_record.h"
#include "bench/summary.h"
#include "bench/texts.h"
#include "files/log_file.h"
#include "benchmarks/tool_command_line.h"
#include "kalvor_version.h"
#include "benchmarks/synthetic_runs.h"

namespace {

const char kProgram[] = "kalvor-fleet-synth";

// Defaults that the command-line options overwrite. Machine numbers count from 0 over the whole
// fleet, so slowMachine and cardSwaps refer to the absolute index and not to the position after
// `first`.
struct FleetPlan {
  long long machines = 20, runs = 30, first = 0;
  int driverUpdates = 2, cardSwaps = 1;
  unsigned long long seed = 1;
  double between = 0.05, within = 0.03;
  // A slowdown that no configuration change explains: the machine (from 0;
  // none when negative) runs slowPercent slower from slowDay on.
  long long slowMachine = -1, slowDay = 0;
  double slowPercent = 15;
};

// The drivers in the order the updates bring them, with how much slower
// each makes every series.
struct Driver {
  const char* version;
  const char* date;
  const char* gl;
  // Each factor is relative to the same base and does not build on the driver before. Going from
  // 1.05 to 0.97 therefore shows as a ratio of about 0.924.
  double factor;
};
const Driver kDrivers[] = {{"31.0.15.3699", "7-18-2023", "4.6.0 NVIDIA 536.99", 1.00},
                           {"31.0.15.3742", "9-20-2023", "4.6.0 NVIDIA 537.42", 1.05},
                           {"31.0.15.4601", "11-14-2023", "4.6.0 NVIDIA 546.01", 0.97},
                           {"31.0.15.5212", "3-7-2024", "4.6.0 NVIDIA 552.12", 1.00}};
struct Card {
  const char* adapter;
  const char* renderer;
  double factor;
};
const Card kCards[] = {{"NVIDIA RTX A2000", "NVIDIA RTX A2000/PCIe/SSE2", 1.0},
                       {"NVIDIA RTX A4000", "NVIDIA RTX A4000/PCIe/SSE2", 0.8}};

// The SplitMix64 step. Each operation on the 64-bit value can be undone, so different inputs give
// different outputs, and the unsigned overflow is intended to wrap.
std::uint64_t Mixed(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Cuts text that does not fit and still ends it with a null, as long as size is not zero. The "%s"
// keeps a percent sign in the text from being read as a format.
void Copy(char* out, std::size_t size, const std::string& text) {
  std::snprintf(out, size, "%s", text.c_str());
}

// The local time `seconds` after 2024-01-01 00:00, in LocalTime's fields.
kalvor::LocalTime TimeAt(long long ms) {
  static const int kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  kalvor::LocalTime t{};
  // The argument is in milliseconds and must not be negative. Day 60 loses 31 for January and 29
  // for February, which leaves month 2 and day 0, so 1 March.
  long long days = ms / 86400000;
  long long rest = ms % 86400000;
  int year = 2024;
  // Whole years come off first, tested against the year being left: 2024 takes 366 days, so day
  // 366 becomes 1 January 2025.
  const auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  while (days >= (leap(year) ? 366 : 365)) days -= leap(year++) ? 366 : 365;
  int month = 0;
  for (;; ++month) {
    // The table holds a leap year's February, so just the common year needs the exception. The
    // loop ends because fewer days than the year's length are left by now.
    const int length = month == 1 && !leap(year) ? 28 : kMonthDays[month];
    if (days < length) break;
    days -= length;
  }
  // The fields count as in struct tm: years from 1900, months from 0, days from 1.
  t.year = year - 1900;
  t.month = month;
  t.day = static_cast<int>(days) + 1;
  t.hour = static_cast<int>(rest / 3600000);
  t.minute = static_cast<int>(rest / 60000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.millisecond = static_cast<int>(rest % 1000);
  return t;
}

void WriteTimestamp(kalvor::CLogFile& log, long long ms) {
  char record[kalvor::kTimestampSize];
  kalvor::FormatTimestamp(TimeAt(ms), record);
  log.Write(record);
}

// One machine's folder of runs. False when a file could not be written.
bool WriteMachine(const FleetPlan& plan, long long index, const std::filesystem::path& root) {
  // The identity depends on the seed and index alone, so a machine keeps it whichever range of
  // machines is written. With small seeds, indexes below 1000003 keep the fleets of different
  // seeds from sharing ids.
  const std::uint64_t id = Mixed(plan.seed * 1000003 + static_cast<std::uint64_t>(index));
  char name[32], machineId[40];
  std::snprintf(name, sizeof name, "WS-%05lld", index + 1);
  std::snprintf(machineId, sizeof machineId, "%016llx%016llx",
                static_cast<unsigned long long>(id),
                static_cast<unsigned long long>(Mixed(id)));
  std::error_code error;
  const std::filesystem::path folder = root / name;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  // The files below are named without a folder, so the working directory of the whole process
  // decides where they land. This needs an absolute root: a relative one would nest the second
  // machine inside the first one's folder.
  std::filesystem::current_path(folder, error);
  if (error) return false;
  // The run record is opened for appending, so an earlier fleet's runs would otherwise stay in
  // front of the new ones. A file that does not exist is no error here.
  std::filesystem::remove("Kalvor.log", error);
  std::filesystem::remove("Kalvor.runs.jsonl", error);

  // One generator per machine, so its runs do not depend on which others are written. Adding,
  // removing or moving a draw changes the values that follow it.
  std::mt19937_64 random(id);
  kalvor::bench::RunModel model;
  model.between = plan.between;
  model.within = plan.within;
  // The machines' own levels, 15 % apart.
  const double level = std::exp(0.15 * std::normal_distribution<double>(0, 1)(random));
  // The swapping machines are the first ones, each on the middle day.
  const bool swaps = index < plan.cardSwaps;
  // With 30 runs the new card is in from day 15. A single run gives day 0, so that machine has the
  // second card from the start.
  const long long swapDay = plan.runs / 2;

  kalvor::CLogFile log;
  log.Open();
  long long given = 0;
  FILE* record = std::fopen("Kalvor.runs.jsonl", "ab");
  if (record == nullptr) return false;
  std::vector<char> line(32 * 1024);
  bool written = true;
  for (long long day = 0; day < plan.runs; ++day) {
    // Multiplying before dividing spreads the updates evenly: 30 runs and 2 updates give driver 0
    // on days 0 to 9, 1 on days 10 to 19 and 2 from day 20. With too few runs drivers are skipped:
    // 2 runs and 3 updates use drivers 0 and 2.
    const int driver = static_cast<int>(day * (plan.driverUpdates + 1) / plan.runs);
    const Card& card = kCards[swaps && day >= swapDay ? 1 : 0];
    const Driver& drivers = kDrivers[std::min(driver, 3)];
    const bool slowed = index == plan.slowMachine && day >= plan.slowDay;
    // The influences multiply, so they add on the log scale: level 1, the second card's 0.8, a
    // driver's 1.05 and a 15 % slowdown give 0.966. The slowdown enters here and in no recorded
    // field.
    model.scale = level * card.factor * drivers.factor * (slowed ? 1 + plan.slowPercent / 100 : 1);
    kalvor::bench::SyntheticRun run = kalvor::bench::DrawRun(model, random);
    // Starts fall between 09:00 and just before 10:00 of the run's day, which keeps the runs in
    // time order.
    const long long start = day * 86400000LL + 9 * 3600000LL + static_cast<long long>(random() % 3600000);

    long long at = start;
    // One log stays open over all the days and its account runs on, so a run's share is the
    // difference from this value.
    const long long before = log.Account().given;
    const char* const events[] = {
        kalvor::texts::kStarting.c_str(), kalvor::texts::kOpeningAssembly.c_str(),
        kalvor::texts::kAssemblyOpen.c_str(), kalvor::texts::kZooming.c_str(),
        kalvor::texts::kRotating.c_str(),     kalvor::texts::kHidingSurfaces.c_str(),
        kalvor::texts::kRotating.c_str(),     kalvor::texts::kFinished.c_str()};
    log.Write(kalvor::texts::kSeparator);
    log.Write(kalvor::texts::kSeparator);
    // Holds the time of the latest event written, because `at` has already moved on to the next
    // one, 700 to 1599 ms later.
    long long last = at;
    for (const char* event : events) {
      WriteTimestamp(log, at);
      log.Write(event);
      log.Write(kalvor::texts::kSeparator);
      last = at;
      at += 700 + static_cast<long long>(random() % 900);
    }
    kalvor::WriteSummary(log, run.open, run.zoom,
                         {int(run.edges.size()), int(run.render.size()), int(run.shaded.size())},
                         {run.edges.data(), run.render.data(), run.shaded.data()});
    // Must come after WriteSummary, so that the summary counts towards this run too.
    given = log.Account().given - before;

    // A copy, cut down from the whole log's totals to this run's own figures. The log itself is
    // checked once, after it is closed.
    kalvor::LogAccount account = log.Account();
    account.given = given;
    account.accepted = given;
    // Has to match the number of entries in `events`, each of which gets one timestamp.
    account.timestamps = 8;
    account.first = TimeAt(start);
    account.last = TimeAt(last);
    kalvor::CCallFailures failures;
    // Takes the addresses of `failures` and `account`, so both must outlive the FormatRunRecord
    // call.
    kalvor::RunFacts facts{"C:\\Models\\gearbox.prt", {3, 3, 3}, true, &failures, &account};
    kalvor::RunSurroundings around{};
    around.version = KALVOR_VERSION;
    around.modelFound = true;
    around.model.size = 2261920;
    around.model.modifiedUtc = {123, 10, 2, 8, 15, 0, 0};
    kalvor::MachineFacts& machine = around.machine;
    Copy(machine.system, sizeof machine.system, "Windows 10 Pro");
    Copy(machine.systemVersion, sizeof machine.systemVersion, "10.0.19045");
    // The clock speed of the moment: never part of the configuration.
    Copy(machine.processor, sizeof machine.processor,
         "Intel(R) Xeon(R) W-2245 CPU @ " + std::to_string(38 + random() % 6).insert(1, ".") + "0GHz");
    machine.logicalProcessors = 16;
    // Differs from run to run: 32 GiB less 0 to 4095 MiB, so at least 28673 MiB.
    machine.memory = 34359738368ull - (random() % 4096) * 1048576ull;
    machine.adapterCount = 1;
    Copy(machine.adapters[0], sizeof machine.adapters[0], card.adapter);
    Copy(machine.hostPath, sizeof machine.hostPath, "C:\\Program Files\\Host\\NXBIN\\ugraf.exe");
    Copy(machine.hostVersion, sizeof machine.hostVersion, "12.0.2.9");
    around.opengl.current = true;
    Copy(around.opengl.renderer, sizeof around.opengl.renderer, card.renderer);
    Copy(around.opengl.vendor, sizeof around.opengl.vendor, "NVIDIA Corporation");
    // The OpenGL version, driver version and driver date come from the same table row, so an
    // update changes all three on the same day.
    Copy(around.opengl.version, sizeof around.opengl.version, drivers.gl);
    Copy(machine.machineName, sizeof machine.machineName, name);
    Copy(machine.machineId, sizeof machine.machineId, machineId);
    Copy(machine.driverVersion, sizeof machine.driverVersion, drivers.version);
    Copy(machine.driverDate, sizeof machine.driverDate, drivers.date);
    around.timer = {"QueryPerformanceCounter", 100, 10000000};
    const std::size_t length = kalvor::FormatRunRecord(facts, around, line.data(), line.size());
    // A length of 0 counts as a failure. After the first failure no further records are written,
    // though the loop goes on, and the result is reported at the end.
    written = written && length > 0 && std::fwrite(line.data(), 1, length, record) == length;
  }
  log.Close();
  // The fclose stands first so that the file is closed even after a failed write. Buffered data
  // may fail to reach the disk only at this point.
  written = std::fclose(record) == 0 && written;
  const auto account = log.Account();
  return written && account.opened && account.given == account.accepted;
}

}  // namespace

int main(int argc, char** argv) {
  FleetPlan plan;
  std::string out;
  CLI::App app{"Writes a synthetic fleet into DIR: a folder per machine with its Kalvor.log and "
               "Kalvor.runs.jsonl, one run a day from 2024-01-01.",
               kProgram};
  app.add_option("DIR", out, "the folder to write into")->required();
  app.add_option("--machines", plan.machines, "machines (default 20)")->check(CLI::PositiveNumber);
  app.add_option("--runs", plan.runs, "runs a machine (default 30)")->check(CLI::PositiveNumber);
  app.add_option("--first", plan.first, "number of the first machine, from 0 (default 0)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--driver-updates", plan.driverUpdates,
                 "driver updates of every machine, evenly spread (default 2, at most 3)")
      ->check(CLI::Range(0, 3));
  app.add_option("--card-swaps", plan.cardSwaps,
                 "machines, the first ones, whose card is swapped on the middle day (default 1)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--slow-machine", plan.slowMachine,
                 "the machine, from 0, that slows down without a configuration change (default none)");
  app.add_option("--slow-day", plan.slowDay, "the day from which it is slower (default 0)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--slow-percent", plan.slowPercent, "how much slower, in percent (default 15)");
  app.add_option("--seed", plan.seed, "seed (default 1)");
  app.add_option("--between", plan.between, "run-to-run sd, log scale (default 0.05)");
  app.add_option("--within", plan.within, "sd within a run, log scale (default 0.03)");
  if (const std::optional<int> done = kalvor::bench::ParseToolCommandLine(app, argc, argv)) {
    return *done;
  }
  std::error_code error;
  // Resolved before WriteMachine first changes the working directory.
  const std::filesystem::path root = std::filesystem::absolute(out, error);
  const std::filesystem::path previous = std::filesystem::current_path(error);
  // `first` lets a fleet be written in parts: 20 with 20 machines gives WS-00021 to WS-00040. Card
  // swaps go by the absolute index, so a part that starts at or beyond cardSwaps has none.
  for (long long m = plan.first; m < plan.first + plan.machines; ++m) {
    if (!WriteMachine(plan, m, root)) {
      // The first failure ends the work, and machines already written stay on disk. The number
      // printed is the one in the folder's name.
      std::filesystem::current_path(previous, error);
      std::cerr << kProgram << ": cannot write the machine " << m + 1 << " in " << out << "\n";
      return 1;
    }
  }
  std::filesystem::current_path(previous, error);
  return 0;
}
