// Runs drawn from a known distribution, and written as a Kalvor.log through
// the plug-in's own log class and results summary.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kalvor::bench {

// Each time is its series' typical time times the scale, a run effect and a
// measurement's own noise, all log-normal. A run's effect on a series is
// sqrt(shared) of one draw for the whole run plus sqrt(1 - shared) of one
// for the series: slow runs tend to be slow at everything.
struct RunModel {
  int measurements = 3;  // rotations a series, and regenerations after the mode switch
  double between = 0.0;  // sd of the run effect, log scale
  double within = 0.03;  // sd of a measurement about its run, log scale
  double shared = 0.4;   // share of the run effect's variance common to all series
  double scale = 1.0;    // every time multiplied by it
  double warmUp = 1.3;   // the first rotation and regeneration of a run take this much longer
};

// Times of one run as the plug-in keeps them.
struct SyntheticRun {
  double open = 0.0, zoom = 0.0;
  std::vector<double> edges, render, shaded;  // render: the mode switch, then the regenerations
};

SyntheticRun DrawRun(const RunModel& model, std::mt19937_64& random);

// Writes `runs` runs, each made by `next`, to a new Kalvor.log in the
// current folder, as the plug-in would: its events and its results summary.
// False when the file could not be written.
bool WriteKalvorLog(long long runs, const std::function<SyntheticRun()>& next);

// A folder of its own to write in, made current for the object's life and
// removed with what it holds.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::string& path() const { return m_path; }
  bool ok() const { return !m_path.empty(); }

 private:
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string m_path, m_previous;
};

}  // namespace kalvor::bench
