// Runs drawn from a known distribution, and written as a Kalvor.log through
// the plug-in's own log class and results summary.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kalvor::bench {

// Typical seconds of each series' call.
struct TypicalTimes {
  double open, zoom, edges, modeSwitch, regeneration, shaded;
};
// Calls of a large model on a slow card, far longer than any timer's step.
inline constexpr TypicalTimes kLongCalls{2.3, 0.03, 0.9, 0.6, 0.4, 1.4};
// Short calls of 0.5 to 15 ms, as a fast card gives them: against a timer
// of 1 ms steps, and (none under 5 ms, which would read 0 in nearly every
// run) against one of 15.625 ms steps.
inline constexpr TypicalTimes kShortCalls{0.015, 0.0005, 0.002, 0.005, 0.001, 0.003};
inline constexpr TypicalTimes kShortCallsCoarse{0.015, 0.005, 0.010, 0.012, 0.008, 0.006};

// Each time is its series' typical time times the scale, a run effect and a
// measurement's own noise, all log-normal; read, when `tick` is set, as a
// timer of that step reads it: in whole steps, from a random phase. A run's effect on a series is
// sqrt(shared) of one draw for the whole run plus sqrt(1 - shared) of one
// for the series: slow runs tend to be slow at everything.
struct RunModel {
  int measurements = 3;  // rotations a series, and regenerations after the mode switch
  double between = 0.0;  // sd of the run effect, log scale
  double within = 0.03;  // sd of a measurement about its run, log scale
  double shared = 0.4;   // share of the run effect's variance common to all series
  double scale = 1.0;    // every time multiplied by it
  double warmUp = 1.3;   // the first rotation and regeneration of a run take this much longer
  TypicalTimes typical = kLongCalls;
  double tick = 0.0;  // the timer's step in seconds; 0: exact times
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
