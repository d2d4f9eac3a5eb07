// kalvor-report: reads Kalvor.log files and shows what they say.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "report/exports.h"
#include "report/log_parser.h"
#include "report/svg_plot.h"
#include "report/text_report.h"

namespace {

bool ReadBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *bytes = content.str();
  return !in.bad();
}

// Writes an output file; "-" is standard output. Never one of the logs.
bool WriteOutput(const std::string& path, const std::string& text,
                 const std::vector<LabelledLog>& logs) {
  if (path == "-") {
    std::cout << text;
    return true;
  }
  for (const LabelledLog& log : logs) {
    std::error_code error;
    if (std::filesystem::equivalent(path, log.path, error)) {
      std::cerr << "kalvor-report: will not write over the log " << log.path << "\n";
      return false;
    }
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) std::cerr << "kalvor-report: cannot write " << path << "\n";
  return static_cast<bool>(out);
}

// out.csv -> out-runs.csv
std::string RunsPath(const std::string& path) {
  const std::filesystem::path p(path);
  return (p.parent_path() / (p.stem().string() + "-runs" + p.extension().string())).string();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Reads Kalvor.log files (Windows-1251) and shows each run: the open and zoom times\n"
      "and, for each series, its count, first measurement, mean, median, minimum,\n"
      "maximum and standard deviation. With several logs it compares them, as ratios\n"
      "to the first. Warnings about lines that are not part of a run go to standard\n"
      "error. The logs are only read."};
  std::vector<std::string> files;
  std::vector<std::string> labelled;
  std::string csv, json, plot;
  app.add_option("files", files, "Kalvor.log files, each labelled by its path");
  app.add_option("--label", labelled, "NAME=FILE: a log under a name of its own (repeatable)")
      ->type_name("NAME=FILE")
      ->allow_extra_args(false);
  app.add_option("--csv", csv,
                 "write one row per measurement to FILE, and one per run to FILE-runs")
      ->type_name("FILE");
  app.add_option("--json", json, "write runs and measurements as JSON to FILE (- for stdout)")
      ->type_name("FILE");
  app.add_option("--plot", plot, "draw the measurements and means as SVG into FILE")
      ->type_name("FILE.svg");
  CLI11_PARSE(app, argc, argv);

  std::vector<std::pair<std::string, std::string>> inputs;
  for (const std::string& entry : labelled) {
    const size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == entry.size()) {
      std::cerr << "kalvor-report: --label needs NAME=FILE, not " << entry << "\n";
      return 2;
    }
    inputs.push_back({entry.substr(0, equals), entry.substr(equals + 1)});
  }
  for (const std::string& file : files) inputs.push_back({file, file});
  if (inputs.empty()) inputs.push_back({"Kalvor.log", "Kalvor.log"});

  std::vector<LabelledLog> logs;
  for (const auto& [label, path] : inputs) {
    std::string bytes;
    if (!ReadBytes(path, &bytes)) {
      std::cerr << "kalvor-report: cannot read " << path << "\n";
      return 1;
    }
    logs.push_back({label, path, ParseLog(bytes)});
    for (const Warning& warning : logs.back().log.warnings) {
      std::cerr << "kalvor-report: " << path << ":" << warning.line << ": " << warning.text << "\n";
    }
  }

  bool written = true;
  if (!csv.empty()) {
    written = WriteOutput(csv, MeasurementsCsv(logs), logs) &&
              WriteOutput(csv == "-" ? "-" : RunsPath(csv), RunsCsv(logs), logs);
  }
  if (!json.empty()) written = WriteOutput(json, ReportJson(logs), logs) && written;
  if (!plot.empty()) written = WriteOutput(plot, SvgPlot(logs), logs) && written;
  if (csv.empty() && json.empty() && plot.empty()) std::cout << TextReport(logs);
  return written ? 0 : 1;
}
