// What one run writes to the log, checked against the durations the
// stand-in host traced.
#pragma once

#include <string>
#include <vector>

namespace kalvor {

struct RunCounts {
  int RotateEdge;
  int Render;
  int RotateSolid;
};

// What the plug-in's figure for a host call may be, in seconds, from the
// host's own clock: at least the call's own duration less one tick of the
// plug-in's counter, at most the time from the end of the host call before
// it to the start of the one after it plus one tick.
struct TimeBracket {
  double low = 0;
  double high = 0;
};

// The brackets of the timed host calls in a trace, by series.
struct TracedTimes {
  TimeBracket open;
  TimeBracket zoom;
  std::vector<TimeBracket> edge, render, solid;
};
TracedTimes TimesFromTrace(const std::vector<std::string>& trace, int rotateEdge);

// Compares one run's records (bytes starting with its first CR LF) with what
// the counts and the traced times must give: every text byte for byte,
// timestamps by their pattern, each figure within its bracket and each
// average the mean of its series' figures as printed. Returns "" when they
// agree, else the first difference.
std::string CompareRunRecords(const std::string& records, const RunCounts& counts,
                              const TracedTimes& times);

// The host calls in a trace, by name, in order.
std::vector<std::string> CallNames(const std::vector<std::string>& trace);

// A trace line without the times the host took: what the call was given
// and what it answered.
std::string WithoutTimes(const std::string& line);

}  // namespace kalvor
