// What the logs show: each label's series over its compared runs, and each
// label against the baseline run by run, with the notes a reader must see;
// figures and reasons as values, put in words by report/words.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "report/model/note.h"
#include "report/model/report_data.h"
#include "report/stats/constants.h"
#include "report/stats/descriptive.h"
#include "report/stats/refusal.h"
#include "report/stats/scale.h"

namespace kalvor {

// Where a series' variance is, on the log scale.
struct SpreadFigures {
  double betweenRunPercent = 0.0;  // sd of the runs' true values, as %
  double withinRunPercent = 0.0;   // sd of the measurements inside a run, as %
  double intraclass = 0.0;         // the intraclass correlation, in [0, 1]
};

// A label's trend over its runs in time order.
struct DriftFigures {
  double rho = 0.0;      // Spearman's rank correlation of run values with run order
  double p = 1.0;        // its two-sided p
  double percent = 0.0;  // the change from the first run to the last, as % (fitted)
  bool trend = false;    // p below the level over the six series (0.05 / 6): warned of
};

struct SeriesSummary {
  int runs = 0;          // compared runs with a value of the series
  int measurements = 0;  // their test measurements
  stats::SeriesStatistics figures;  // of the pooled test measurements
  std::optional<stats::Quartiles> quartiles;
  std::optional<double> warmUpMedian;  // of the runs' warm-ups, when the series has them
  int warmUps = 0;
  // The test measurements outside Tukey's fences, and the range of those
  // inside: a test measurement is an outlier when outside [keptLow, keptHigh].
  std::size_t outliers = 0;
  double keptLow = 0.0, keptHigh = 0.0;
  bool IsOutlier(double value) const {
    return outliers > 0 && (value < keptLow || value > keptHigh);
  }
  std::optional<SpreadFigures> spread;  // none below two runs or a run value not above zero
  bool runsMatterMore = false;          // more runs would help more than more measurements a run
  std::optional<DriftFigures> drift;    // none below three runs
};

struct LabelSummary {
  int runs = 0, compared = 0, incomplete = 0, damaged = 0;
  SeriesSummary series[kSeriesCount];  // by Series
  // The coarsest timer step in seconds that the runs' records give, or the
  // plug-in's millisecond where none does.
  double timerStep = stats::kDefaultTimerStep;
};

// Why an estimate has no test.
enum class NoTest {
  kNone,            // it has one
  kOneRun,          // one run on a side
  kNoMeasuredRun,   // no run with a measurement on one side
  kNoSharedSeries,  // overall: no series both labels have with two runs or more
  kRefused,         // the test refused: Estimate::refusal says why
};

// One label against the baseline: at one series, or overall.
struct Estimate {
  int runs = 0, baselineRuns = 0;                  // run values on each side
  int measurements = 0, baselineMeasurements = 0;  // the measurements behind them
  bool tested = false;  // Welch's t over runs was possible; else reason says why
  NoTest reason = NoTest::kNone;
  stats::Refusal refusal = stats::Refusal::kNone;  // with NoTest::kRefused
  // The scale compared on, and why: the log scale, or the run values
  // themselves for short calls near the timer's steps.
  stats::Scale scale = stats::Scale::kLog;
  stats::ScaleReason scaleReason = stats::ScaleReason::kPositiveValues;
  double timerStepMs = 1.0;  // the step of the timer the times were read with
  // Of the ratio candidate / baseline of the geometric means of the run
  // values (log scale) or of their means (linear): low 0 is open below,
  // high infinite open above.
  double ratio = 1.0, low = 1.0, high = 1.0;
  double confidence = 0.95;  // of the interval: for a series, simultaneous over its family
  double p = 1.0;            // two-sided, of the same test; for a series Bonferroni-adjusted
  // Exactly when the interval excludes 1.
  bool significant = false;
  double resolvablePercent = 0.0;  // half the interval's width on the log scale, as %
  // On the linear scale: the candidate's mean run value minus the
  // baseline's, with its interval at `confidence`, in milliseconds.
  std::optional<double> differenceMs, differenceLowMs, differenceHighMs;
  // The same within +-marginPercent: the 90 % interval [sameLow, sameHigh]
  // of the ratio lies within [1 / (1 + margin), 1 + margin].
  bool equivalent = false;
  double marginPercent = 5.0;
  double sameLow = 1.0, sameHigh = 1.0;
  // Runs a label needed, at the level the line decides at and never fewer
  // than kEnoughRuns: to find a 5 % and a 10 % difference with 80 % power,
  // and to show two equal labels the same within the margin.
  std::optional<int> runsFor5, runsFor10, runsForSame;
};

struct LabelComparison {
  std::size_t label = 0;  // index into the logs
  Estimate series[kSeriesCount];
  int family = 0;  // the series compared, k: each line decides at kAlpha / k
  // Per run: the mean over the compared series of each run value's score
  // term (its log, or on the linear scale its ratio to the pair's mean).
  Estimate composite;
  std::vector<Series> compositeSeries;
};

struct Analysis {
  std::size_t baseline = 0;
  std::vector<LabelSummary> labels;          // by log
  std::vector<LabelComparison> comparisons;  // every label but the baseline, in order
  std::vector<Note> notes;                   // warnings the reader must see
};

// `margin` is the equivalence margin as a fraction.
Analysis Analyse(const std::vector<LabelledLog>& logs, std::size_t baseline,
                 double margin = stats::kDefaultMargin);

}  // namespace kalvor
