// The logs a report covers, each under its label, and the figures drawn
// from them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/log_model.h"
#include "report/statistics.h"

struct LabelledLog {
  std::string label;
  std::string path;
  ParsedLog log;
};

// The figures of one row: a run, or all complete runs of a label pooled.
struct RowFigures {
  std::optional<double> openTime;
  std::optional<double> zoomTime;
  SeriesStatistics series[3];  // by SeriesKind
};

RowFigures FiguresOfRun(const RunRecord& run);
// Open and zoom are the means over the complete runs; each series pools the
// measurements of those runs.
RowFigures FiguresOfLabel(const LabelledLog& log);
int CompleteRuns(const LabelledLog& log);

// Each figure of row divided by the same figure of base; empty where either
// is missing or the base is zero.
struct RatioFigures {
  std::optional<double> openTime;
  std::optional<double> zoomTime;
  std::optional<double> series[3][6];  // first, mean, median, min, max, deviation
};
RatioFigures Ratios(const RowFigures& row, const RowFigures& base);

// The six figures of a series in the order of the tables.
std::vector<std::optional<double>> SeriesColumns(const SeriesStatistics& figures);
