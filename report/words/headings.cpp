#include "report/words/headings.h"

#include <fmt/format.h>

#include <map>

#include "kalvor_version.h"
#include "report/stats/constants.h"
#include "report/words/report_words.h"

namespace kalvor {
namespace {

struct Header {
  const char* title;
  const char* brief;
};

// The series' names where the terminal has room for eight characters.
const char* const kShortTitles[kSeriesCount] = {"open",   "zoom",   "edges",
                                                "switch", "regen.", "shaded"};

// Every column of every table, by its key; the series' own columns by the
// suffix after the series' key.
const std::map<std::string, Header>& Headers() {
  static const std::map<std::string, Header> headers = {
      {"label", {"label", ""}},
      {"file", {"file", ""}},
      {"run", {"run", ""}},
      {"line", {"line", ""}},
      {"start", {"start", ""}},
      {"start_shown", {"start", ""}},
      {"state", {"state", ""}},
      {"damage", {"damage", ""}},
      {"announced_rotate_edges", {"announced", ""}},
      {"announced_render", {"announced", ""}},
      {"announced_rotate_shaded", {"announced", ""}},
      {"series", {"series", ""}},
      {"runs", {"runs", ""}},
      {"n", {"n", ""}},
      {"warmups", {"warm-ups", ""}},
      {"warmup_median", {"warm-up", ""}},
      {"median", {"median", ""}},
      {"q1", {"q1", ""}},
      {"q3", {"q3", ""}},
      {"mean", {"mean", ""}},
      {"sd", {"sd", ""}},
      {"min", {"min", ""}},
      {"max", {"max", ""}},
      {"outliers", {"outl.", ""}},
      {"between_run_sd_percent", {"betw.%", ""}},
      {"within_run_sd_percent", {"with.%", ""}},
      {"intraclass_correlation", {"ICC", ""}},
      {"more_runs_not_more_rotations", {"more runs", ""}},
      {"drift_spearman_rho", {"rho", ""}},
      {"drift_p", {"p", ""}},
      {"drift_change_percent", {"drift %", ""}},
      {"drift_trend", {"trend", ""}},
      {"baseline", {"baseline", ""}},
      {"runs_shown", {"runs", ""}},
      {"baseline_runs", {"baseline runs", ""}},
      {"baseline_n", {"baseline n", ""}},
      {"ratio", {"ratio", ""}},
      {"ci_shown", {"95 % CI", ""}},
      {"ci_low", {"ci_low", ""}},
      {"ci_high", {"ci_high", ""}},
      {"confidence", {"confidence", ""}},
      {"p", {"p", ""}},
      {"significant", {"significant", ""}},
      {"resolvable_percent", {"\u00b1%", ""}},
      {"runs_for_5_percent", {"for 5%", ""}},
      {"runs_for_10_percent", {"for 10%", ""}},
      {"verdict", {"verdict", ""}},
      {"reason", {"reason", ""}},
      {"field", {"measured", ""}},
      {"value", {"value", ""}},
      {"index", {"index", ""}},
      {"seconds", {"seconds", ""}},
      {"warmup", {"warm-up", ""}},
      {"outlier", {"outlier", ""}},
      // After a series' key.
      {"_n", {"n", ""}},
      {"_warmup", {"warm-up", ""}},
      {"_measurements", {"measurements", ""}},
      {"_outliers", {"outliers", ""}},
  };
  return headers;
}

// The series whose key the column's key is or starts with, and the rest.
bool SeriesColumn(const std::string& key, Series* series, std::string* rest) {
  for (Series s : kAllSeries) {
    const std::string prefix = SeriesKey(s);
    if (key.compare(0, prefix.size(), prefix) == 0 &&
        (key.size() == prefix.size() || key[prefix.size()] == '_')) {
      *series = s;
      *rest = key.substr(prefix.size());
      return true;
    }
  }
  return false;
}

Header HeaderOf(const std::string& key) {
  Series series;
  std::string rest;
  if (SeriesColumn(key, &series, &rest)) {
    if (rest.empty()) return {SeriesTitle(series), kShortTitles[static_cast<int>(series)]};
    return Headers().at(rest);
  }
  return Headers().at(key);
}

}  // namespace

std::string ColumnTitle(const std::string& key) { return HeaderOf(key).title; }
std::string ColumnBrief(const std::string& key) { return HeaderOf(key).brief; }

const char kReportTitle[] = "Kalvor report";
const char kOverallRow[] = "overall";
const char kMeasuredHeading[] = "What was measured, from the run records:";
const char kPerSeriesHeading[] = "Per series (secondary; simultaneous intervals over the series):";
const char kNotesHeading[] = "Notes";
const char kChartsHeading[] = "Charts";
const char kTimestampsNote[] =
    "ISO 8601 without offset: local time of the machine that wrote the log; the log records no "
    "time zone";
const char kChartWarmUpNote[] =
    "The first measurement of a repeated series in each run (its warm-up) is left out, as in "
    "the tests. One rotation is 360 frames.";

std::string TextLead(std::size_t logs, const std::string& baseline) {
  return fmt::format("kalvor-report {}: {} log(s), baseline {}.", KALVOR_VERSION, logs, baseline);
}

std::string PageLead(const std::string& baseline) {
  return fmt::format("kalvor-report {}; baseline {}. ", KALVOR_VERSION, baseline);
}

std::string ComparisonHeading(const std::string& label, const std::string& baseline) {
  return label + " against " + baseline;
}

std::string TextComparisonHeading(const std::string& label, const std::string& baseline) {
  return ComparisonHeading(label, baseline) + ", run by run:";
}

std::string OverallResolution(const Estimate& estimate) {
  const std::string resolution = ResolutionLine(estimate);
  return resolution.empty() ? "" : "Overall, " + resolution + ".";
}

std::string LabelHeading(const std::string& label, const std::string& path,
                         const LabelSummary& summary) {
  return label + (path.empty() ? "" : " (" + path + ")") + ": " + RunCounts(summary);
}

std::string SeriesHeading(const std::string& label) {
  return fmt::format(
      "Series of {} over its compared runs (spread between and within runs in %, ICC the "
      "intraclass correlation):",
      label);
}

std::string RunFailedLine(std::size_t run, std::int64_t line, const std::string& failure) {
  return fmt::format("run {} (line {}) failed: {}", run, line, failure);
}

std::string RunDamagedLine(std::size_t run, std::int64_t line, unsigned damage) {
  return fmt::format("run {} (line {}) is damaged: {}", run, line, DamageText(damage));
}

std::string ChartDetails(int compared, std::size_t leftOut, const std::string& path) {
  return fmt::format(
             "{} runs{}, ", compared,
             leftOut > 0 ? fmt::format(" ({} damaged or incomplete left out)", leftOut) : "") +
         path;
}

std::string ChartDrawingNote(std::size_t boxRuns) {
  return fmt::format(
      "Dots: the measurements, runs side by side; bars: the interquartile range and the median. "
      "Labels with more than {} runs: box plots, whiskers to {} IQR.",
      boxRuns, stats::kTukeyReach);
}

}  // namespace kalvor
