// The headings of the report's outputs and the headers of its tables'
// columns, as people read them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/model/analysis.h"

namespace kalvor {

// The header above the column of this key ("warm-up"), and where the
// terminal has room for less, its brief form ("edges"), else "".
std::string ColumnTitle(const std::string& key);
std::string ColumnBrief(const std::string& key);
// The headers of columns that name their figures: "CI: 95 % overall, 99.2 %
// per series" and "same ±5 %".
std::string IntervalColumnTitle(double overall, double perSeries);
std::string SameColumnTitle(double marginPercent);

extern const char kReportTitle[];       // "Kalvor report"
extern const char kOverallRow[];        // "overall", the comparison's first row
extern const char kMeasuredHeading[];   // "What was measured, from the run records:"
extern const char kPerSeriesHeading[];  // "Per series (secondary; ...):"
extern const char kNotesHeading[];      // "Notes"
extern const char kChartsHeading[];     // "Measurements by label"
extern const char kTimestampsNote[];    // what the JSON's timestamps are

// "kalvor-report 1.0.0: 2 logs, baseline A."
std::string TextLead(std::size_t logs, const std::string& baseline);
// "B against A, run by run:".
std::string TextComparisonHeading(const std::string& label, const std::string& baseline);
// "Overall, with 3 runs a side, only differences ..."; "" without a test.
std::string OverallResolution(const Estimate& estimate);
// "A (a.log): 12 runs, 10 compared, ..."; without a path "A: 12 runs, ...".
std::string LabelHeading(const std::string& label, const std::string& path,
                         const LabelSummary& summary);
// "Series of A over its compared runs (...):"
std::string SeriesHeading(const std::string& label);
// "run 3 (line 120) failed: ..." and "run 3 (line 120) is damaged: ...".
std::string RunFailedLine(std::size_t run, std::int64_t line, const std::string& failure);
std::string RunDamagedLine(std::size_t run, std::int64_t line, unsigned damage);
// Under the chart of a label: "10 runs (2 damaged or incomplete left out), a.log".
std::string ChartDetails(int compared, std::size_t leftOut, const std::string& path);
// The lines under the chart, saying what it draws: boxes for labels of
// more than boxRuns runs.
std::string ChartDrawingNote(std::size_t boxRuns);
extern const char kChartWarmUpNote[];

// The forest plot of a comparison: "B against A: the difference in percent,
// with its interval", its band "the same within ±5 %", the ends of its axis
// "← B faster" and "B slower →", and a row without a test.
std::string ForestTitle(const std::string& label, const std::string& baseline);
std::string SameBand(double marginPercent);
std::string FasterEnd(const std::string& label);
std::string SlowerEnd(const std::string& label);
extern const char kNotCompared[];
// The chart of the measurements: its title, its two axes' names, an empty
// panel, and "3 values left out: ...".
extern const char kMeasurementsChartTitle[];
extern const char kFramesAxis[];
extern const char kSecondsAxis[];
extern const char kNoMeasurements[];
std::string LeftOutValues(std::size_t count);
// The spreadsheet's headers, of the comparisons and of the runs, and its
// "yes", "no" and whether a run was compared ("no: incomplete").
std::vector<std::string> SheetComparisonTitles();
std::vector<std::string> SheetRunTitles();
std::string YesOrNo(bool yes);
std::string ComparedText(bool compared, const std::string& damage);

}  // namespace kalvor
