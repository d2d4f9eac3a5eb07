#include "report/views/exports.h"

#include <fmt/format.h>

#include "kalvor_version.h"
#include "report/views/cells.h"
#include "report/views/json_writer.h"
#include "report/views/measured_table.h"
#include "report/model/measurements.h"
#include "report/views/report_tables.h"
#include "report/words/report_words.h"

namespace kalvor {
namespace {

std::string Start(const RunRecord& run) { return run.start ? Iso8601(*run.start) : ""; }

const char kZoneNote[] =
    "local time of the machine that wrote the log; the log records no time zone";

}  // namespace

void WriteMeasurementsCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                          const Analysis& analysis) {
  out << "label,file,run,start,state,series,index,seconds,warmup,outlier\n";
  ForEachMeasurement(logs, analysis, [&](const Measurement& m) {
    const LabelledLog& log = logs[m.label];
    out << fmt::format("{},{},{},{},{},{},{},{},{},{}\n", CsvField(log.label), CsvField(log.path),
                       m.run, Start(*m.record), StateText(*m.record), SeriesKey(m.series), m.index,
                       CsvNumber(m.seconds), m.warmUp ? 1 : 0, m.outlier ? 1 : 0);
  });
}

void WriteRunsCsv(std::ostream& out, const std::vector<LabelledLog>& logs, const CsvStyle& style) {
  for (size_t l = 0; l < logs.size(); ++l) {
    const Table table = RunsTable(logs, l);
    if (l == 0) WriteCsvHeader(out, table, style);
    WriteCsvRows(out, table, style);
  }
}

void WriteComparisonCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                        const Analysis& analysis, const CsvStyle& style) {
  bool first = true;
  for (const LabelComparison& comparison : analysis.comparisons) {
    const Table table = ComparisonTable(logs, analysis, comparison);
    if (first) WriteCsvHeader(out, table, style);
    first = false;
    WriteCsvRows(out, table, style);
  }
  if (first && !logs.empty()) {
    // No comparison: the header alone, so that the file still says what it holds.
    WriteCsvHeader(out, ComparisonTable(logs, analysis, LabelComparison{}), style);
  }
}

void WriteSpreadsheetCsv(std::ostream& out, const std::vector<LabelledLog>& logs,
                         const Analysis& analysis, const CsvStyle& style) {
  out << "\xEF\xBB\xBF";
  if (!analysis.comparisons.empty()) {
    WriteComparisonCsv(out, logs, analysis, style);
    out << "\n";
  }
  WriteRunsCsv(out, logs, style);
}

namespace {

void Count(CJsonWriter& json, const char* key, long long value) {
  json.Key(key);
  json.Number(value);
}

void Figure(CJsonWriter& json, const char* key, const std::optional<double>& value) {
  json.Key(key);
  json.Optional(value);
}

void SeriesJson(CJsonWriter& json, const SeriesSummary& s) {
  json.BeginObject();
  Count(json, "runs", s.runs);
  Count(json, "measurements", s.measurements);
  json.Key("run_values");
  json.BeginArray();
  for (const std::optional<double>& value : s.runValues) json.Optional(value);
  json.EndArray();
  Figure(json, "warmup_median", s.warmUpMedian);
  Count(json, "warmups", s.warmUps);
  Figure(json, "median", s.figures.median);
  Figure(json, "q1", s.quartiles ? std::optional<double>(s.quartiles->lower) : std::nullopt);
  Figure(json, "q3", s.quartiles ? std::optional<double>(s.quartiles->upper) : std::nullopt);
  Figure(json, "mean", s.figures.mean);
  Figure(json, "sd", s.figures.deviation);
  Figure(json, "min", s.figures.minimum);
  Figure(json, "max", s.figures.maximum);
  Count(json, "outliers", static_cast<long long>(s.outliers));
  const auto& v = s.spread;
  Figure(json, "between_run_sd_percent",
         v ? std::optional<double>(v->betweenRunPercent) : std::nullopt);
  Figure(json, "within_run_sd_percent",
         v ? std::optional<double>(v->withinRunPercent) : std::nullopt);
  Figure(json, "intraclass_correlation", v ? std::optional<double>(v->intraclass) : std::nullopt);
  json.Key("more_runs_not_more_rotations");
  json.Bool(s.runsMatterMore);
  json.Key("drift");
  if (s.drift) {
    json.BeginObject();
    Figure(json, "spearman_rho", s.drift->rho);
    Figure(json, "p", s.drift->p);
    Figure(json, "change_percent", s.drift->percent);
    json.Key("trend");
    json.Bool(s.drift->trend);
    json.EndObject();
  } else {
    json.Null();
  }
  json.EndObject();
}

std::optional<double> If(bool tested, double value) {
  return tested ? std::optional<double>(value) : std::nullopt;
}

void EstimateJson(CJsonWriter& json, const Estimate& e) {
  json.BeginObject();
  Figure(json, "ratio", If(e.tested, e.ratio));
  Figure(json, "ci_low", If(e.tested, e.low));
  Figure(json, "ci_high", If(e.tested, e.high));
  Figure(json, "confidence", If(e.tested, e.confidence));
  Figure(json, "p", If(e.tested, e.p));
  json.Key("significant");
  json.Bool(e.significant);
  json.Key("verdict");
  json.String(e.verdict);
  json.Key("reason");
  e.tested ? json.Null() : json.String(e.reason);
  Count(json, "runs", e.runs);
  Count(json, "baseline_runs", e.baselineRuns);
  Count(json, "measurements", e.measurements);
  Count(json, "baseline_measurements", e.baselineMeasurements);
  Figure(json, "resolvable_percent", If(e.tested, e.resolvablePercent));
  json.Key("runs_for_5_percent");
  e.runsFor5 ? json.Number(static_cast<long long>(*e.runsFor5)) : json.Null();
  json.Key("runs_for_10_percent");
  e.runsFor10 ? json.Number(static_cast<long long>(*e.runsFor10)) : json.Null();
  json.EndObject();
}

void RunJson(CJsonWriter& json, const std::vector<LabelledLog>& logs, const Analysis& analysis,
             size_t label, int number) {
  const RunRecord& run = logs[label].log.runs[static_cast<size_t>(number - 1)];
  json.BeginObject();
  json.Key("label");
  json.String(logs[label].label);
  Count(json, "run", number);
  Count(json, "line", run.firstLine);
  json.Key("start");
  run.start ? json.String(Iso8601(*run.start)) : json.Null();
  json.Key("state");
  json.String(StateText(run));
  json.Key("damage");
  json.BeginArray();
  for (unsigned flag : {kCountMismatch, kMissingFigure, kRefusedFigure, kInterleaved, kFailedRun}) {
    if (run.damage & flag) json.String(DamageText(flag));
  }
  json.EndArray();
  json.Key("failure");
  run.failure.empty() ? json.Null() : json.String(run.failure);
  json.Key("announced_counts");
  json.BeginObject();
  for (LogSeries series : kAllLogSeries) {
    json.Key(LogSeriesName(series));
    const std::optional<int>& count = run.announced[static_cast<int>(series)];
    count ? json.Number(static_cast<long long>(*count)) : json.Null();
  }
  json.EndObject();
  json.Key("series");
  json.BeginObject();
  for (Series series : kAllSeries) {
    const std::vector<Measurement> measurements =
        MeasurementsOf(logs, analysis, label, number, series);
    json.Key(SeriesKey(series));
    json.BeginObject();
    json.Key("measurements");
    json.BeginArray();
    for (const Measurement& m : measurements) json.Number(m.seconds);
    json.EndArray();
    json.Key("warmup");
    if (!measurements.empty() && measurements[0].warmUp) {
      json.Number(measurements[0].seconds);
    } else {
      json.Null();
    }
    Figure(json, "value", RunValue(logs[label].log, run, series));
    json.Key("outliers");
    json.BeginArray();
    for (const Measurement& m : measurements) {
      if (m.outlier) json.Number(static_cast<long long>(m.index));
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndObject();
  json.EndObject();
}

}  // namespace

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
  json.String(kMethodText);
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
    json.Key("measured");
    if (HasRunRecords(logs[l])) {
      const Table measured = WhatWasMeasuredTable(logs[l]);
      json.BeginObject();
      for (std::size_t r = 0; r < measured.rows; ++r) {
        const std::vector<Cell> cells = measured.row(r);
        json.Key(cells[1].text);
        json.String(cells[2].text);
      }
      json.EndObject();
    } else {
      json.Null();
    }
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
    json.Key("composite");
    EstimateJson(json, comparison.composite);
    json.Key("composite_series");
    json.BeginArray();
    for (Series series : comparison.compositeSeries) json.String(SeriesKey(series));
    json.EndArray();
    json.Key("series");
    json.BeginObject();
    for (Series series : kAllSeries) {
      json.Key(SeriesKey(series));
      EstimateJson(json, comparison.series[static_cast<int>(series)]);
    }
    json.EndObject();
    json.EndObject();
  }
  json.EndArray();
  json.Key("notes");
  json.BeginArray();
  for (const std::string& note : analysis.notes) json.String(note);
  json.EndArray();
  json.Key("warnings");
  json.BeginArray();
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
    for (size_t r = 0; r < logs[l].log.runs.size(); ++r) {
      RunJson(json, logs, analysis, l, static_cast<int>(r + 1));
    }
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace kalvor
