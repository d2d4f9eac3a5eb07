// What a Kalvor.log says: its runs, each with its events and results.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SeriesResult {
  std::optional<int> count;   // the count the summary announces
  std::vector<double> times;  // seconds, in the order measured
};

enum class SeriesKind { kRotateEdges, kRender, kRotateShaded };
const SeriesKind kAllSeries[] = {SeriesKind::kRotateEdges, SeriesKind::kRender,
                                 SeriesKind::kRotateShaded};
const char* SeriesName(SeriesKind kind);  // "rotate_edges", "render", "rotate_shaded"

struct RunRecord {
  int firstLine = 0;      // 1-based line of its first separator
  std::string startTime;  // "YYYY-MM-DD hh:mm:ss.mmm" from its first timestamp
  bool complete = false;  // the summary was there to its closing rule
  std::optional<double> openTime;
  std::optional<double> zoomTime;
  SeriesResult series[3];  // by SeriesKind
  const SeriesResult& Series(SeriesKind kind) const { return series[static_cast<int>(kind)]; }
  SeriesResult& Series(SeriesKind kind) { return series[static_cast<int>(kind)]; }
};

struct Warning {
  int line;  // 1-based
  std::string text;
};

struct ParsedLog {
  std::vector<RunRecord> runs;
  std::vector<Warning> warnings;
};
