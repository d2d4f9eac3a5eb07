/*
 * Turns column keys, labels, counts and margins into the headings, captions and headers of the
 * report in its language. A column key goes through HeaderOf, which tries SeriesColumn for a
 * series' own column before it looks in Headers; ColumnTitle and ColumnBrief translate what it
 * finds. The other functions fill a message through Say or Tr, and take shared wording from
 * RunCounts, ResolutionLine and DamageText. The language is read at the time of the call, so it
 * has to be set before the first heading is made.
 */
#include "report/words/headings.h"

#include <fmt/format.h>

#include <map>

#include "kalvor_version.h"
#include "report/stats/constants.h"
#include "report/words/language.h"
#include "report/words/report_words.h"
#include "report/words/verdict.h"

namespace kalvor {
namespace {

// Holds bare pointers, so the text must outlive the Header: here it is a literal or a string of
// the catalog. An empty brief means the column has no shorter form.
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
  // Built on the first call and kept in English; the translation happens at lookup, so the table
  // does not depend on when the language is set. Keys that begin with "_" are suffixes, reached
  // through HeaderOf once the series' key is cut off.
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
      {"scale", {"scale", ""}},
      {"ratio", {"ratio", ""}},
      {"ci_shown", {"95 % CI", ""}},
      {"ci_low", {"ci_low", ""}},
      {"ci_high", {"ci_high", ""}},
      {"confidence", {"confidence", ""}},
      {"p", {"p", ""}},
      {"significant", {"significant", ""}},
      {"difference_shown", {"difference ms", ""}},
      {"difference_ms", {"difference_ms", ""}},
      {"difference_low_ms", {"difference_low_ms", ""}},
      {"difference_high_ms", {"difference_high_ms", ""}},
      {"equivalent", {"same", ""}},
      {"margin", {"margin", ""}},
      {"resolvable_percent", {"\u00b1% at the CI", ""}},
      {"runs_for_5_percent", {"for 5%", ""}},
      {"runs_for_10_percent", {"for 10%", ""}},
      {"runs_for_same", {"for same", ""}},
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
  // The first match in the order of kAllSeries wins, so a series' key that is another's key
  // followed by "_" and more would have to stand before it in that order.
  for (Series s : kAllSeries) {
    const std::string prefix = SeriesKey(s);
    // The prefix must end the key or be followed by "_", so that a longer word that merely begins
    // like a series' key is not taken for its column. A key shorter than the prefix fails the
    // compare, which keeps the index in range.
    if (key.compare(0, prefix.size(), prefix) == 0 &&
        (key.size() == prefix.size() || key[prefix.size()] == '_')) {
      *series = s;
      *rest = key.substr(prefix.size());
      return true;
    }
  }
  // Without a match *series and *rest are left as they were, so the caller may read them only
  // after true.
  return false;
}

// A series' key alone gives the series' title and its short title; with a suffix, as in the
// series' key and "_warmup", the rest "_warmup" gives "warm-up". A key or suffix missing from the
// table makes at() throw std::out_of_range, so a new column needs its entry in Headers first.
Header HeaderOf(const std::string& key) {
  Series series;
  std::string rest;
  if (SeriesColumn(key, &series, &rest)) {
    // kShortTitles is indexed by the value of the Series, so its order must follow the
    // enumeration, as the titles in SeriesTitle do.
    if (rest.empty()) return {SeriesTitle(series), kShortTitles[static_cast<int>(series)]};
    return Headers().at(rest);
  }
  return Headers().at(key);
}

}  // namespace

// A series' title arrives already translated by SeriesTitle; the second Tr passes it on unchanged
// unless the catalog also has it as an English message.
std::string ColumnTitle(const std::string& key) { return Tr(HeaderOf(key).title); }
std::string ColumnBrief(const std::string& key) {
  const char* brief = HeaderOf(key).brief;
  // The empty brief skips Tr because in a gettext catalog the empty message stands for the
  // catalog's header, not for a translation.
  return *brief == '\0' ? "" : Tr(brief);
}

// With six series compared, the level per series is 1 - 0.05 / 6 = 0.9917, the 99.2 % beside the
// 95 % overall.
std::string IntervalColumnTitle(double overall, double perSeries) {
  return Say("CI: {} overall, {} per series", Level(overall), Level(perSeries));
}

// Shortest drops needless zeros: a margin of 5.0 reads "5", and 2.5 reads "2,5" in Russian.
std::string SameColumnTitle(double marginPercent) {
  return Say("same \u00b1{} %", Shortest(marginPercent));
}

// These constants are English and do not pass through Tr here, as they are initialised before a
// language can be chosen. Their extern declarations in the header give them external linkage,
// which a const at namespace scope lacks by default.
const char kReportTitle[] = "Kalvor report";
const char kOverallRow[] = "overall";
const char kMeasuredHeading[] = "What was measured, from the run records:";
const char kPerSeriesHeading[] = "Per series (secondary; simultaneous intervals over the series):";
const char kNotesHeading[] = "Notes";
const char kChartsHeading[] = "Measurements by label";
const char kTimestampsNote[] =
    "ISO 8601 without offset: local time of the machine that wrote the log; the log records no "
    "time zone";
const char kChartWarmUpNote[] =
    "The first measurement of a repeated series in each run (its warm-up) is left out, as in "
    "the tests. Rotations in frames per second (360 frames a rotation): higher is faster.";

// Singular and plural are two whole messages, each needing its own translation; a count of 0 takes
// the plural.
std::string TextLead(std::size_t logs, const std::string& baseline) {
  return Say(logs == 1 ? "kalvor-report {}: {} log, baseline {}."
                       : "kalvor-report {}: {} logs, baseline {}.",
             KALVOR_VERSION, logs, baseline);
}

std::string TextComparisonHeading(const std::string& label, const std::string& baseline) {
  return Say("{} against {}, run by run:", label, baseline);
}

// ResolutionLine begins in lower case and has no full stop, so that it can be set inside a
// sentence; the opening and the stop are added here. Without a test it is empty and no sentence is
// made.
std::string OverallResolution(const Estimate& estimate) {
  const std::string resolution = ResolutionLine(estimate);
  return resolution.empty() ? "" : Tr("Overall, ") + resolution + ".";
}

std::string LabelHeading(const std::string& label, const std::string& path,
                         const LabelSummary& summary) {
  return label + (path.empty() ? "" : " (" + path + ")") + ": " + RunCounts(summary);
}

std::string SeriesHeading(const std::string& label) {
  return Say(
      "Series of {} over its compared runs (spread between and within runs in %, ICC the "
      "intraclass correlation):",
      label);
}

// The failure is put in as given, so it must already be in the report's language.
std::string RunFailedLine(std::size_t run, std::int64_t line, const std::string& failure) {
  return Say("run {} (line {}) failed: {}", run, line, failure);
}

std::string RunDamagedLine(std::size_t run, std::int64_t line, unsigned damage) {
  return Say("run {} (line {}) is damaged: {}", run, line, DamageText(damage));
}

// The bracket appears only when something was left out: 10 compared and 0 left out give "10 runs,
// a.log".
std::string ChartDetails(int compared, std::size_t leftOut, const std::string& path) {
  return Say("{} runs", compared) +
         (leftOut > 0 ? Say(" ({} damaged or incomplete left out)", leftOut) : "") + ", " + path;
}

// The reach of the whiskers is taken from the constant, so the caption follows when it changes.
std::string ChartDrawingNote(std::size_t boxRuns) {
  return Say(
      "Dots: the measurements, runs side by side; bars: the interquartile range and the median. "
      "Labels with more than {} runs: box plots, whiskers to {} IQR.",
      boxRuns, Shortest(stats::kTukeyReach));
}

std::string ForestTitle(const std::string& label, const std::string& baseline) {
  return Say("{} against {}: the difference in percent, with its interval", label, baseline);
}

std::string SameBand(double marginPercent) {
  return Say("the same within \u00b1{} %", Shortest(marginPercent));
}

// The arrow is part of the message, so a translation can place it and the label as its word order
// needs.
std::string FasterEnd(const std::string& label) { return Say("\u2190 {} faster", label); }
std::string SlowerEnd(const std::string& label) { return Say("{} slower \u2192", label); }

const char kNotCompared[] = "not compared";
const char kMeasurementsChartTitle[] =
    "Each operation by label: seconds, rotations in frames per second";
const char kFramesAxis[] = "frames per second (360 frames a rotation)";
const char kSecondsAxis[] = "seconds";
const char kNoMeasurements[] = "no measurements";

std::string LeftOutValues(std::size_t count) {
  return Say("{} values left out: not finite, below zero, or a rotation too short for a rate",
             count);
}

// The order here is the order of the columns, so the cells of a row have to be written in the same
// order.
std::vector<std::string> SheetComparisonTitles() {
  std::vector<std::string> titles;
  for (const char* title :
       {"label", "baseline", "series", "runs", "baseline runs", "difference, %", "interval from, %",
        "interval to, %", "confidence, %", "p", "differs", "the same within the margin",
        "margin, %", "differences told from noise beyond \u00b1%", "runs a label for 5 %",
        "runs a label for 10 %", "verdict"}) {
    titles.push_back(Tr(title));
  }
  return titles;
}

std::vector<std::string> SheetRunTitles() {
  std::vector<std::string> titles;
  for (const char* title : {"label", "file", "run", "start", "compared"}) titles.push_back(Tr(title));
  // One column follows for each series in the order of kAllSeries, with the unit inside the
  // message: "open, s".
  for (Series series : kAllSeries) titles.push_back(Say("{}, s", SeriesTitle(series)));
  return titles;
}

std::string YesOrNo(bool yes) { return Tr(yes ? "yes" : "no"); }

// Being compared outranks the damage text. A run that was not compared and has no damage text
// counts as incomplete; otherwise the text, already translated, follows "no: ".
std::string ComparedText(bool compared, const std::string& damage) {
  if (compared) return YesOrNo(true);
  return damage.empty() ? Tr("no: incomplete") : Say("no: {}", damage);
}

}  // namespace kalvor
