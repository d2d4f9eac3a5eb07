/*
 * Simulates benchmark runs with times drawn from a log-normal model and writes them as the log the
 * plug-in would leave. WriteKalvorLog asks its callback for one run at a time and puts the results
 * summary after that run's events. The log lands in the process's current directory, so a
 * ScratchFolder has to be made before the writing and outlive the use of the file.
 */
#include "benchmarks/synthetic_runs.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "bench/summary.h"
#include "bench/texts.h"
#include "files/log_file.h"

namespace kalvor::bench {
namespace {

void WriteEventBlock(CLogFile& log, const char* event) {
  log.WriteEvent(event);
  log.Write(kalvor::texts::kSeparator);
}

}  // namespace

SyntheticRun DrawRun(const RunModel& model, std::mt19937_64& random) {
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_real_distribution<double> phase(0.0, 1.0);
  // A call of `seconds` between two reads of the timer: the steps it passed.
  const auto read = [&](double seconds) {
    // The phase is where in a timer step the call begins: 2.4 ms on a 1 ms timer reads 2 ms for a
    // phase of 0.2 and 3 ms for 0.7.
    return model.tick > 0 ? model.tick * std::floor(phase(random) + seconds / model.tick)
                          : seconds;
  };
  const double common = normal(random);
  const auto effect = [&] {
    // The squares of the two weights add up to 1, so the effect's deviation stays `between` for
    // any `shared` from 0 to 1.
    return model.between *
           (std::sqrt(model.shared) * common + std::sqrt(1 - model.shared) * normal(random));
  };
  const auto series = [&](double typical, int count, bool warmsUp) {
    const double run = effect();
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
      const double slower = warmsUp && i == 0 ? model.warmUp : 1.0;
      times.push_back(
          read(typical * model.scale * slower * std::exp(run + model.within * normal(random))));
    }
    return times;
  };
  SyntheticRun run;
  const TypicalTimes& t = model.typical;
  run.open = series(t.open, 1, false)[0];
  run.zoom = series(t.zoom, 1, false)[0];
  run.edges = series(t.edges, model.measurements, model.measurements > 1);
  run.render = series(t.modeSwitch, 1, false);
  const std::vector<double> regenerations =
      series(t.regeneration, model.measurements, model.measurements > 1);
  // With 3 measurements render holds 4 times, and the warm-up falls on the second, the first
  // regeneration.
  run.render.insert(run.render.end(), regenerations.begin(), regenerations.end());
  run.shaded = series(t.shaded, model.measurements, model.measurements > 1);
  return run;
}

bool WriteKalvorLog(long long runs, const std::function<SyntheticRun()>& next) {
  {
    CLogFile log;
    log.Open();
    for (long long r = 0; r < runs; ++r) {
      SyntheticRun run = next();
      // The plug-in's order of events around its measurements.
      log.Write(kalvor::texts::kSeparator);
      log.Write(kalvor::texts::kSeparator);
      for (const char* event :
           {kalvor::texts::kStarting.c_str(), kalvor::texts::kOpeningAssembly.c_str(),
            kalvor::texts::kAssemblyOpen.c_str(), kalvor::texts::kZooming.c_str(),
            kalvor::texts::kRotating.c_str(), kalvor::texts::kHidingSurfaces.c_str(),
            kalvor::texts::kRotating.c_str(), kalvor::texts::kFinished.c_str()}) {
        WriteEventBlock(log, event);
      }
      WriteSummary(log, run.open, run.zoom,
                   {int(run.edges.size()), int(run.render.size()), int(run.shaded.size())},
                   {run.edges.data(), run.render.data(), run.shaded.data()});
    }
    // The log's destructor drops pending bytes, so the last partial block reaches the file only
    // through this call.
    log.Close();
  }
  std::error_code error;
  // On failure file_size returns the largest value, which is above 0, so the error has to be
  // tested too.
  return std::filesystem::file_size("Kalvor.log", error) > 0 && !error;
}

ScratchFolder::ScratchFolder() {
  std::error_code error;
  const std::filesystem::path previous = std::filesystem::current_path(error);
  if (error) return;
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("kalvor-synth-" + std::to_string(entropy()));
    if (error) return;
    // A name already taken gives false without an error, and another is drawn.
    if (!std::filesystem::create_directory(folder, error) || error) continue;
    std::filesystem::current_path(folder, error);
    if (error) {
      std::filesystem::remove(folder, error);
      return;
    }
    // Set only once the folder is current, so an empty path tells the destructor there is nothing
    // to undo.
    m_path = folder.string();
    m_previous = previous.string();
    return;
  }
}

ScratchFolder::~ScratchFolder() {
  if (m_path.empty()) return;
  std::error_code error;
  // Left before the removal, as Windows does not remove a process's current directory.
  std::filesystem::current_path(m_previous, error);
  std::filesystem::remove_all(m_path, error);
}

}  // namespace kalvor::bench
