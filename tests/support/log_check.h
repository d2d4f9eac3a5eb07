// What one run writes to the log, checked against the durations the
// stand-in host traced.
#pragma once

#include <string>
#include <vector>

struct RunCounts {
  int RotateEdge;
  int Render;
  int RotateSolid;
};

// The durations, in seconds, of the host calls in a trace, by series.
struct TracedTimes {
  double open = 0;
  double zoom = 0;
  std::vector<double> edge, render, solid;
};
TracedTimes TimesFromTrace(const std::vector<std::string>& trace, int rotateEdge);

// Compares one run's records (bytes starting with its first CR LF) with what
// the counts and the traced times must give: every text byte for byte,
// timestamps by their pattern, figures within 2 ms of the host's own
// measurement. Returns "" when they agree, else the first difference.
std::string CompareRunRecords(const std::string& records, const RunCounts& counts,
                              const TracedTimes& times);

// The host calls in a trace, by name, in order.
std::vector<std::string> CallNames(const std::vector<std::string>& trace);
