// What the report says: each label's series over its compared runs, and each
// label against the baseline, with the notes a reader must see.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "report/report_data.h"
#include "report/stats/descriptive.h"
#include "report/verdict.h"

struct SeriesSummary {
  kalvor::stats::SeriesStatistics figures;  // of the test measurements
  std::optional<kalvor::stats::Quartiles> quartiles;
  std::optional<double> warmUpMedian;  // of the runs' warm-ups, when the series has them
  int warmUps = 0;
  // The test measurements outside Tukey's fences, and the range of those
  // inside: a test measurement is an outlier when outside [keptLow, keptHigh].
  std::size_t outliers = 0;
  double keptLow = 0.0, keptHigh = 0.0;
  bool IsOutlier(double value) const {
    return outliers > 0 && (value < keptLow || value > keptHigh);
  }
};

struct LabelSummary {
  int runs = 0, compared = 0, incomplete = 0, damaged = 0;
  SeriesSummary series[kSeriesCount];  // by Series
};

struct SeriesComparison {
  std::optional<Comparison> comparison;  // empty when either side has no measurement
  double smallestP = 0.0;  // the smallest p the test can reach with these sample sizes
  std::string verdict;     // one line in plain words
};

struct LabelComparison {
  std::size_t label = 0;  // index into the logs
  SeriesComparison series[kSeriesCount];
  // Over the series whose test can reach significance with their sizes.
  std::optional<CompositeRatio> composite;
  std::string compositeLine;
};

struct Analysis {
  std::size_t baseline = 0;
  std::vector<LabelSummary> labels;          // by log
  std::vector<LabelComparison> comparisons;  // every label but the baseline, in order
  std::vector<std::string> notes;            // outliers, damaged runs, too few runs
};

Analysis Analyse(const std::vector<LabelledLog>& logs, std::size_t baseline);
