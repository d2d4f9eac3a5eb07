/*
 * Writes the analysed logs as three CSV tables and one JSON document. The logs and analysis.labels
 * run in parallel: one index names a log and its summary, and the baseline and each comparison's
 * label are such indexes too. The CSV writers build rows from the small helpers at the top, while
 * WriteReportJson passes its one CJsonWriter to SeriesJson, ComparisonJson and RunJson, which each
 * add one object at the place the caller has reached. A missing figure leaves an empty cell in CSV
 * and keeps its key in JSON.
 */
#include "report/exports.h"

#include <fmt/format.h>

#include "kalvor_version.h"
#include "report/cells.h"
#include "report/display_text.h"
#include "text/utf8.h"
#include "report/json_writer.h"

namespace {

// Decodes first, so that the file has one encoding, then quotes only a field with a comma, a quote
// or a line break. Quotes inside are doubled: a "b", c becomes "a ""b"", c".
std::string CsvField(const std::string& bytes) {
  const std::string text = kalvor::DecodeUtf8OrCp1251(bytes);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// An absent value gives an empty cell, which cannot be mistaken for 0. The plain {} prints the
// shortest digits that read back as the same double.
std::string CsvNumber(const std::optional<double>& value) {
  return value ? fmt::format("{}", *value) : "";
}

std::string Start(const RunRecord& run) { return run.start ? Iso8601(*run.start) : ""; }

const char kZoneNote[] =
    "local time of the machine that wrote the log; the log records no time zone";

}  // namespace

void WriteMeasurementsCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                          const Analysis& analysis) {
  out << "label,file,run,start,state,series,index,seconds,warmup,outlier\n";
  for (size_t l = 0; l < logs.size(); ++l) {
    const LabelledLog& log = logs[l];
    const std::string lead = CsvField(log.label) + "," + CsvField(log.path);
    // Counts from 1 within each log; the other writers count the same way, so a run has the same
    // number in every export.
    int number = 0;
    for (const RunRecord& run : log.log.runs) {
      ++number;
      for (Series series : kAllSeries) {
        // The value of the Series enum is the index into the per-series arrays, here and in the
        // functions below.
        const SeriesSummary& summary = analysis.labels[l].series[static_cast<int>(series)];
        const TimesView times = Times(log.log, run, series);
        const TimesView tested = TestTimes(log.log, run, series);
        for (size_t i = 0; i < times.size(); ++i) {
          // The test view starts after the first time when that one is a warm-up, so different
          // data pointers reveal it. This needs both views to point into the same storage.
          const bool warmUp = tested.data != times.data && i == 0;
          // The fences come from the test measurements, so a warm-up or a time of a run that is
          // not compared gets 0 however far out it lies.
          const bool outlier = IsCompared(run) && !warmUp && summary.IsOutlier(times[i]);
          // The lead is an argument and not part of the format, so braces in a label print as they
          // are. Start, state and series key go in unquoted and must not hold commas, quotes or
          // line breaks.
          out << fmt::format("{},{},{},{},{},{},{},{},{}\n", lead, number, Start(run),
                             StateCell(run), SeriesKey(series), i + 1, times[i], warmUp ? 1 : 0,
                             outlier ? 1 : 0);
        }
      }
    }
  }
}

void WriteRunsCsv(std::ostream& out, const std::vector<LabelledLog>& logs) {
  out << "label,file,run,line,start,state,damage";
  // Three columns for each series, all named from the one argument {0}. The loop over the series
  // in each row must write its cells in this same order.
  for (Series series : kAllSeries) out << fmt::format(",{0}_n,{0}_warmup,{0}", SeriesKey(series));
  out << "\n";
  for (const LabelledLog& log : logs) {
    int number = 0;
    for (const RunRecord& run : log.log.runs) {
      out << fmt::format("{},{},{},{},{},{},{}", CsvField(log.label), CsvField(log.path), ++number,
                         run.firstLine, Start(run), StateCell(run),
                         CsvField(DamageText(run.damage)));
      for (Series series : kAllSeries) {
        // The count includes the warm-up. A missing warm-up or figure still takes its empty cell,
        // or the later series would slip under the wrong headings.
        out << fmt::format(",{},{},{}", Times(log.log, run, series).size(),
                           CsvNumber(WarmUp(log.log, run, series)),
                           CsvNumber(RunFigure(log.log, run, series)));
      }
      out << "\n";
    }
  }
}

void WriteComparisonCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                        const Analysis& analysis) {
  out << "label,baseline,series,n,baseline_n,median,baseline_median,ratio,ci_low,ci_high,p,"
         "p_exact,smallest_p,significant,verdict\n";
  // The baseline must be a valid index even when there are no comparisons, because it is used
  // before the loop.
  const LabelSummary& base = analysis.labels[analysis.baseline];
  for (const LabelComparison& comparison : analysis.comparisons) {
    const LabelSummary& label = analysis.labels[comparison.label];
    const std::string lead =
        CsvField(logs[comparison.label].label) + "," + CsvField(logs[analysis.baseline].label);
    for (Series series : kAllSeries) {
      const int s = static_cast<int>(series);
      const SeriesComparison& entry = comparison.series[s];
      const std::optional<Comparison>& c = entry.comparison;
      out << fmt::format("{},{},{},{},{},{}", lead, SeriesKey(series),
                         label.series[s].figures.count, base.series[s].figures.count,
                         CsvNumber(label.series[s].figures.median),
                         CsvNumber(base.series[s].figures.median));
      if (c) {
        out << fmt::format(",{},{},{},{},{},{},{}", c->ratio.ratio, c->ratio.low, c->ratio.high,
                           c->test.pValue, c->test.exact ? 1 : 0, entry.smallestP,
                           c->significant ? 1 : 0);
      } else {
        // Keeps the columns aligned without a comparison: the six commas leave ratio, ci_low,
        // ci_high, p and p_exact empty and lead to smallest_p, and the last one leaves significant
        // empty.
        out << fmt::format(",,,,,,{},", entry.smallestP);
      }
      out << "," << CsvField(entry.verdict) << "\n";
    }
    if (comparison.composite) {
      const CompositeRatio& c = *comparison.composite;
      // The composite fills the same 15 columns: c.series stands under n, while the medians and
      // the p-values stay empty. It is significant when the interval leaves out 1: 1.02 to 1.10
      // gives 1, 0.97 to 1.05 gives 0, and an end of exactly 1 gives 0.
      out << fmt::format("{},geometric_mean,{},,,,{},{},{},,,,{},{}\n", lead, c.series, c.ratio,
                         c.low, c.high, c.low > 1.0 || c.high < 1.0 ? 1 : 0,
                         CsvField(comparison.compositeLine));
    }
  }
}

namespace {

void SeriesJson(CJsonWriter& json, const SeriesSummary& s) {
  json.BeginObject();
  json.Key("n");
  json.Number(static_cast<long long>(s.figures.count));
  json.Key("warmup_median");
  json.Optional(s.warmUpMedian);
  json.Key("warmups");
  json.Number(static_cast<long long>(s.warmUps));
  json.Key("median");
  json.Optional(s.figures.median);
  json.Key("q1");
  // Both quartiles sit in one optional, so q1 and q3 are present or missing together.
  json.Optional(s.quartiles ? std::optional<double>(s.quartiles->lower) : std::nullopt);
  json.Key("q3");
  json.Optional(s.quartiles ? std::optional<double>(s.quartiles->upper) : std::nullopt);
  json.Key("mean");
  json.Optional(s.figures.mean);
  json.Key("sd");
  json.Optional(s.figures.deviation);
  json.Key("min");
  json.Optional(s.figures.minimum);
  json.Key("max");
  json.Optional(s.figures.maximum);
  json.Key("outliers");
  json.Number(static_cast<long long>(s.outliers));
  json.EndObject();
}

// Writes the same keys with or without a comparison. The smallest p and the verdict belong to the
// entry itself, so they are there even when no test was made.
void ComparisonJson(CJsonWriter& json, const SeriesComparison& entry) {
  json.BeginObject();
  const std::optional<Comparison>& c = entry.comparison;
  json.Key("ratio");
  json.Optional(c ? std::optional<double>(c->ratio.ratio) : std::nullopt);
  json.Key("ci_low");
  json.Optional(c ? std::optional<double>(c->ratio.low) : std::nullopt);
  json.Key("ci_high");
  json.Optional(c ? std::optional<double>(c->ratio.high) : std::nullopt);
  json.Key("p");
  json.Optional(c ? std::optional<double>(c->test.pValue) : std::nullopt);
  json.Key("p_exact");
  // The flags are true or false here, or null without a comparison, where the CSV has 1, 0 or an
  // empty cell.
  c ? json.Bool(c->test.exact) : json.Null();
  json.Key("smallest_p");
  json.Number(entry.smallestP);
  json.Key("significant");
  c ? json.Bool(c->significant) : json.Null();
  json.Key("verdict");
  json.String(entry.verdict);
  json.EndObject();
}

// The run must come from this log, because its times are read out of log.log, and summaries must
// be the same label's array, indexed by Series.
void RunJson(CJsonWriter& json, const LabelledLog& log, const SeriesSummary* summaries, int number,
             const RunRecord& run) {
  json.BeginObject();
  json.Key("label");
  json.String(log.label);
  json.Key("run");
  json.Number(static_cast<long long>(number));
  json.Key("line");
  json.Number(static_cast<long long>(run.firstLine));
  json.Key("start");
  run.start ? json.String(Iso8601(*run.start)) : json.Null();
  json.Key("state");
  json.String(StateCell(run));
  json.Key("damage");
  json.BeginArray();
  // The damage is a set of bits, and asking for one flag at a time gives one string for each. An
  // undamaged run gets an empty array. A new flag must be added to this list to show up.
  for (unsigned flag : {kCountMismatch, kMissingFigure, kRefusedFigure, kInterleaved}) {
    if (run.damage & flag) json.String(DamageText(flag));
  }
  json.EndArray();
  json.Key("announced_counts");
  json.BeginObject();
  // This array is indexed by LogSeries, not by Series as in the loop further down.
  for (LogSeries series : kAllLogSeries) {
    json.Key(LogSeriesName(series));
    const std::optional<int>& count = run.announced[static_cast<int>(series)];
    // Null means that no count was read, which differs from an announced 0.
    count ? json.Number(static_cast<long long>(*count)) : json.Null();
  }
  json.EndObject();
  json.Key("series");
  json.BeginObject();
  for (Series series : kAllSeries) {
    const TimesView times = Times(log.log, run, series);
    const TimesView tested = TestTimes(log.log, run, series);
    json.Key(SeriesKey(series));
    json.BeginObject();
    json.Key("measurements");
    json.BeginArray();
    for (double time : times) json.Number(time);
    json.EndArray();
    json.Key("warmup");
    // The first time is read only when the views differ, so an empty series is not indexed.
    json.Optional(tested.data != times.data ? std::optional<double>(times[0]) : std::nullopt);
    json.Key("outliers");
    json.BeginArray();
    for (size_t i = 0; i < times.size(); ++i) {
      const bool warmUp = tested.data != times.data && i == 0;
      if (IsCompared(run) && !warmUp && summaries[static_cast<int>(series)].IsOutlier(times[i])) {
        // Gives positions from 1, not times, matching the index column of the CSV: an outlier at
        // measurements[3] is listed as 4.
        json.Number(static_cast<long long>(i + 1));
      }
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndObject();
  json.EndObject();
}

}  // namespace

// Nesting is kept by hand: each Begin needs its End, and each Key one value before the next Key.
void WriteReportJson(std::ostream& out, const std::vector<LabelledLog>& logs,
                     const Analysis& analysis) {
  CJsonWriter json(out);
  json.BeginObject();
  json.Key("schema_version");
  json.Number(static_cast<long long>(kJsonSchemaVersion));
  json.Key("tool");
  json.BeginObject();
  json.Key("name");
  json.String("kalvor-report");
  json.Key("version");
  json.String(KALVOR_VERSION);
  json.EndObject();
  json.Key("timestamps");
  json.String(std::string("ISO 8601 without offset: ") + kZoneNote);
  json.Key("time_zone");
  json.String("unknown");
  json.Key("tests");
  // This is fixed text and nothing here computes it, so it has to change together with the
  // analysis it describes.
  json.String(
      "two-sided Mann-Whitney U and the ratio of medians with a 95 % bootstrap interval, over "
      "the complete, undamaged runs; a repeated series leaves out each run's first measurement "
      "(its warm-up) when the run has more than one");
  json.Key("baseline");
  json.String(logs[analysis.baseline].label);
  json.Key("labels");
  json.BeginArray();
  for (size_t l = 0; l < logs.size(); ++l) {
    const LabelSummary& label = analysis.labels[l];
    json.BeginObject();
    json.Key("label");
    json.String(logs[l].label);
    json.Key("file");
    json.String(logs[l].path);
    json.Key("runs");
    json.Number(static_cast<long long>(label.runs));
    json.Key("compared_runs");
    json.Number(static_cast<long long>(label.compared));
    json.Key("incomplete_runs");
    json.Number(static_cast<long long>(label.incomplete));
    json.Key("damaged_runs");
    json.Number(static_cast<long long>(label.damaged));
    json.Key("series");
    json.BeginObject();
    for (Series series : kAllSeries) {
      json.Key(SeriesKey(series));
      SeriesJson(json, label.series[static_cast<int>(series)]);
    }
    json.EndObject();
    json.EndObject();
  }
  json.EndArray();
  json.Key("comparisons");
  json.BeginArray();
  for (const LabelComparison& comparison : analysis.comparisons) {
    json.BeginObject();
    json.Key("label");
    json.String(logs[comparison.label].label);
    json.Key("baseline");
    json.String(logs[analysis.baseline].label);
    json.Key("series");
    json.BeginObject();
    for (Series series : kAllSeries) {
      json.Key(SeriesKey(series));
      ComparisonJson(json, comparison.series[static_cast<int>(series)]);
    }
    json.EndObject();
    // The key is written either way, with null when there is no composite.
    json.Key("composite");
    if (comparison.composite) {
      json.BeginObject();
      json.Key("ratio");
      json.Number(comparison.composite->ratio);
      json.Key("ci_low");
      json.Number(comparison.composite->low);
      json.Key("ci_high");
      json.Number(comparison.composite->high);
      json.Key("series");
      json.Number(static_cast<long long>(comparison.composite->series));
      json.Key("verdict");
      json.String(comparison.compositeLine);
      json.EndObject();
    } else {
      json.Null();
    }
    json.Key("verdicts");
    json.BeginArray();
    for (Series series : kAllSeries)
      json.String(comparison.series[static_cast<int>(series)].verdict);
    // Tested apart from the composite itself, so a line can stand here while composite is null.
    if (!comparison.compositeLine.empty()) json.String(comparison.compositeLine);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("notes");
  json.BeginArray();
  for (const std::string& note : analysis.notes) json.String(note);
  json.EndArray();
  json.Key("warnings");
  json.BeginArray();
  // The warnings of all logs share one array, so each names its file. The parser stores at most
  // kKeptWarnings for a log, so there may be fewer here than it counted.
  for (const LabelledLog& log : logs) {
    for (const Warning& warning : log.log.warnings) {
      json.BeginObject();
      json.Key("file");
      json.String(log.path);
      json.Key("line");
      json.Number(static_cast<long long>(warning.line));
      json.Key("text");
      json.String(warning.text);
      json.EndObject();
    }
  }
  json.EndArray();
  json.Key("runs");
  json.BeginArray();
  for (size_t l = 0; l < logs.size(); ++l) {
    // Restarts for each log, so a run is identified by its label and number together.
    int number = 0;
    for (const RunRecord& run : logs[l].log.runs) {
      RunJson(json, logs[l], analysis.labels[l].series, ++number, run);
    }
  }
  json.EndArray();
  json.EndObject();
}
