// Steps in one machine's series that no configuration change explains: the
// last few runs of a segment against the runs before them, on the logs of
// the run values, with a robust scale and the segment's autocorrelation.
#pragma once

#include <optional>
#include <vector>

namespace kalvor::stats {

// Runs of baseline a segment needs before any step is looked for, the
// baseline's length, and the shortest and longest stretch of recent runs.
inline constexpr int kStepFewestBaseline = 10;
inline constexpr int kStepBaselineRuns = 60;
inline constexpr int kStepShortestRecent = 3;
inline constexpr int kStepLongestRecent = 30;
// The runs before the recent ones that the scale comes from, at most.
inline constexpr int kStepScaleRuns = 120;
// The scan's threshold, as a normal quantile: set by the calibration
// benchmark so that a series without steps raises at most one false alarm
// per 1,000 years of 365 runs, with consecutive runs correlated up to
// rho = 0.4. A z from an estimated scale is held against the t quantile of
// the same tail, with the degrees of freedom the scale's runs give.
inline constexpr double kStepThreshold = 5.0;

struct Step {
  int first;         // index of the first run after the step
  int found;         // index of the run at which the scan found it
  double ratio;      // geometric mean after / before
  double low, high;  // its 95 % interval
  double z;
};

struct StepScan {
  std::vector<Step> steps;  // in time order
  bool tooFewRuns = false;  // fewer than kStepFewestBaseline + kStepShortestRecent runs
  double autocorrelation = 0;  // lag 1, of the runs before the last step found, at least 0
  double largestExcess = 0;    // the largest |z| the scan saw over its limit
};

// Scans the logs of a segment's run values in time order. At each run, the
// last k runs (kStepShortestRecent <= k <= kStepLongestRecent) are compared
// with up to kStepBaselineRuns runs before them (at least
// kStepFewestBaseline): the difference of the means over its standard
// error, the scale 1.4826 times the median absolute deviation of up to
// kStepScaleRuns runs before the longest window, or the shortest while the
// segment is young (their sd where that is 0), each mean's variance
// widened for the lag-1 autocorrelation of those runs. A step is found where the largest
// |z| over k exceeds the threshold; the scan then starts again after it.
// Values must be finite.
StepScan FindSteps(const std::vector<double>& logs, double threshold = kStepThreshold);

// The recent runs the scan needs to find a step of the relative size
// (0.05: 5 %) with 80 % power, at the sd of the logs and the lag-1
// autocorrelation given; none when even kStepLongestRecent runs are too few.
// Then `beyond` tells how many runs it would take.
struct RunsToFind {
  std::optional<int> runs;
  int beyond;
};
RunsToFind RunsToFindStep(double relative, double sd, double autocorrelation);

}  // namespace kalvor::stats
