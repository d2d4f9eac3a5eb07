#include "report/exports.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string CsvNumber(const std::optional<double>& value) {
  return value ? fmt::format("{:.4f}", *value) : "";
}

const char* kFigureNames[] = {"first", "mean", "median", "min", "max", "sd"};

// Calls visit(log, run number, run) for every run.
template <typename Visit>
void ForEachRun(const std::vector<LabelledLog>& logs, Visit visit) {
  for (const LabelledLog& log : logs) {
    int number = 0;
    for (const RunRecord& run : log.log.runs) visit(log, ++number, run);
  }
}

// Calls visit(series name, index, seconds) for every measurement of a run.
template <typename Visit>
void ForEachMeasurement(const ParsedLog& log, const RunRecord& run, Visit visit) {
  for (Series series : kAllSeries) {
    const TimesView times = Times(log, run, series);
    for (size_t i = 0; i < times.size(); ++i) visit(SeriesKey(series), i + 1, times[i]);
  }
}

std::string Start(const RunRecord& run) { return run.start ? Readable(*run.start) : ""; }

nlohmann::json JsonNumber(const std::optional<double>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

std::string MeasurementsCsv(const std::vector<LabelledLog>& logs) {
  std::string out = "label,file,run,start,complete,series,index,seconds\n";
  ForEachRun(logs, [&](const LabelledLog& log, int number, const RunRecord& run) {
    ForEachMeasurement(log.log, run, [&](const char* series, size_t index, double seconds) {
      out += fmt::format("{},{},{},{},{},{},{},{:.4f}\n", CsvField(log.label), CsvField(log.path),
                         number, Start(run), run.complete ? 1 : 0, series, index, seconds);
    });
  });
  return out;
}

std::string RunsCsv(const std::vector<LabelledLog>& logs) {
  std::string out = "label,file,run,start,complete";
  for (Series series : kAllSeries) {
    out += fmt::format(",{}_count", SeriesKey(series));
    for (const char* figure : kFigureNames) out += fmt::format(",{}_{}", SeriesKey(series), figure);
  }
  out += "\n";
  ForEachRun(logs, [&](const LabelledLog& log, int number, const RunRecord& run) {
    const RowFigures figures = FiguresOfRun(log.log, run);
    out += fmt::format("{},{},{},{},{}", CsvField(log.label), CsvField(log.path), number,
                       Start(run), run.complete ? 1 : 0);
    for (const SeriesStatistics& series : figures.series) {
      out += fmt::format(",{}", series.count);
      for (const auto& value : SeriesColumns(series)) out += "," + CsvNumber(value);
    }
    out += "\n";
  });
  return out;
}

std::string ReportJson(const std::vector<LabelledLog>& logs) {
  nlohmann::json runs = nlohmann::json::array();
  nlohmann::json measurements = nlohmann::json::array();
  nlohmann::json warnings = nlohmann::json::array();
  for (const LabelledLog& log : logs) {
    for (const Warning& warning : log.log.warnings) {
      warnings.push_back({{"label", log.label},
                          {"file", log.path},
                          {"line", warning.line},
                          {"text", warning.text}});
    }
  }
  ForEachRun(logs, [&](const LabelledLog& log, int number, const RunRecord& run) {
    const RowFigures figures = FiguresOfRun(log.log, run);
    nlohmann::json series = nlohmann::json::object();
    for (Series kind : kAllSeries) {
      const SeriesStatistics& stats = figures.series[static_cast<int>(kind)];
      const TimesView times = Times(log.log, run, kind);
      nlohmann::json entry = {{"count", stats.count},
                              {"measurements", std::vector<double>(times.begin(), times.end())}};
      const auto values = SeriesColumns(stats);
      for (size_t f = 0; f < values.size(); ++f) entry[kFigureNames[f]] = JsonNumber(values[f]);
      series[SeriesKey(kind)] = entry;
    }
    runs.push_back({{"label", log.label},
                    {"file", log.path},
                    {"run", number},
                    {"line", run.firstLine},
                    {"start", Start(run)},
                    {"complete", run.complete},
                    {"series", series}});
    ForEachMeasurement(log.log, run, [&](const char* name, size_t index, double seconds) {
      measurements.push_back({{"label", log.label},
                              {"file", log.path},
                              {"run", number},
                              {"series", name},
                              {"index", index},
                              {"seconds", seconds}});
    });
  });
  const nlohmann::json document = {
      {"runs", runs}, {"measurements", measurements}, {"warnings", warnings}};
  // Labels and paths may hold any bytes: invalid UTF-8 is replaced.
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
