// kalvor-report: reads Kalvor.log files and tells what they say, and whether
// one label's runs differ from the baseline's beyond noise.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>

#include "kalvor_version.h"
#include "report/analysis.h"
#include "report/display_text.h"
#include "report/excel_style.h"
#include "report/exports.h"
#include "report/log_parser.h"
#include "report/output_paths.h"
#include "report/page_reports.h"
#include "report/run_records_input.h"
#include "report/svg_plot.h"
#include "report/text_report.h"
#include "text/utf8.h"

using namespace kalvor;

namespace {

const char kDescription[] =
    "Reads Kalvor.log files (Windows-1251; lines in UTF-8 are read as such) and shows each\n"
    "run and each series: open, zoom, rotation of the edges, display-mode switch (the first\n"
    "render measurement), regenerations (the others) and rotation of the shaded model.\n"
    "With several logs it compares each label against the baseline (the first, or\n"
    "--baseline) with the run as the unit: a run's value of a series is the median\n"
    "of its measurements; Welch's t test on the logs of the run values gives the\n"
    "ratio of geometric means, its 95 % interval and p, and a difference is\n"
    "declared exactly when the interval excludes 1. The headline is the overall\n"
    "figure, each run's mean log over the series, tested the same way; the\n"
    "per-series lines are secondary, with Bonferroni's simultaneous intervals\n"
    "(each at 1 - 0.05/k for k series).\n"
    "\n"
    "Which measurements enter the tests: those of complete, undamaged runs only (a run\n"
    "whose summary does not hold what it announces, or whose records are mixed with\n"
    "another run's, is damaged). Open, zoom and the display-mode switch are one per run.\n"
    "Rotations and regenerations are repeated: a run's first measurement of each is its\n"
    "warm-up, shown apart and left out of the tests when the run has more than one.\n"
    "Measurements outside Tukey's fences are flagged and kept.\n"
    "\n"
    "Logs keep their command-line order. --csv FILE writes FILE (one row per measurement),\n"
    "FILE-runs and FILE-comparison; it needs a file name, not -. --excel FILE.csv\n"
    "writes the comparisons and runs for a spreadsheet in the locale's list separator\n"
    "and decimal symbol, with a byte-order mark. Outputs are checked\n"
    "against each other and against the logs before anything is written. The logs are\n"
    "only read. Exit status: 0 done, 1 an input or output failed, 2 a wrong command line.";

// A line on standard error; returns status, for the exit code it goes with.
int Message(int status, const std::string& message) {
  std::cerr << "kalvor-report: " << message << "\n";
  return status;
}

// Reads one log; false with a message when it is no log to report on.
bool ReadInput(const std::string& label, const std::string& path, LabelledLog* log) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    Message(1, path + ": is a directory, not a log");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Message(1, "cannot read " + path);
    return false;
  }
  if (in.peek() == std::ifstream::traits_type::eof()) {
    Message(1, path + ": is empty");
    return false;
  }
  // One text of the label in every output, whatever bytes it was given in.
  *log = {kalvor::DecodeUtf8OrCp1251(label), path, ReadLog(in)};
  if (in.bad()) {
    Message(1, "cannot read " + path + " to its end");
    return false;
  }
  for (const Warning& warning : log->log.warnings) {
    Message(0, path + ":" + std::to_string(warning.line) + ": " + warning.text);
  }
  const auto hidden = log->log.warningCount - static_cast<std::int64_t>(log->log.warnings.size());
  if (hidden > 0) Message(0, path + ": " + std::to_string(hidden) + " more warnings not shown");
  if (log->log.utf8Lines > 0) {
    Message(0, path + ": " + std::to_string(log->log.utf8Lines) +
                   " lines are UTF-8 rather than Windows-1251 (saved again by an editor?); read as "
                   "UTF-8" +
                   (log->log.cp1251Lines > 0
                        ? ", the other " + std::to_string(log->log.cp1251Lines) + " as Windows-1251"
                        : ""));
  }
  if (log->log.runs.empty()) {
    Message(1, path + ": holds no run");
    return false;
  }
  return true;
}

// Writes one output; "-" is standard output.
bool WriteOutput(const std::string& path, const std::function<void(std::ostream&)>& write) {
  if (path == "-") {
    write(std::cout);
    std::cout.flush();
    if (std::cout) return true;
    Message(1, "cannot write to standard output");
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) write(out);
  out.flush();
  if (!out) {
    Message(1, "cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{kDescription, "kalvor-report"};
  std::vector<std::string> files, labelled;
  std::string baseline, csv, excel, json, markdown, html, plot;
  bool version = false;
  CLI::Option* filesOption =
      app.add_option("files", files, "Kalvor.log files, each labelled by its path");
  CLI::Option* labelOption =
      app.add_option("--label", labelled, "NAME=FILE: a log under a name of its own (repeatable)")
          ->type_name("NAME=FILE")
          ->allow_extra_args(false);
  app.add_option("--baseline", baseline, "the label the others are compared against")
      ->type_name("NAME");
  app.add_option("--csv", csv,
                 "write measurements to FILE, runs to FILE-runs, comparisons to FILE-comparison")
      ->type_name("FILE");
  app.add_option("--excel", excel,
                 "write comparisons and runs for a spreadsheet: UTF-8 with a byte-order mark, "
                 "the locale's list separator and decimal symbol")
      ->type_name("FILE.csv");
  app.add_option("--json", json,
                 "write everything, raw measurements included, as JSON (- for stdout)")
      ->type_name("FILE");
  app.add_option("--markdown", markdown, "write the tables as markdown (pipe tables)")
      ->type_name("FILE");
  app.add_option("--html", html, "write one self-contained HTML page with tables and charts")
      ->type_name("FILE");
  app.add_option("--plot", plot, "draw the measurements as SVG")->type_name("FILE.svg");
  app.add_flag("--version", version, "show the version");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& error) {
    return Message(2, std::string(error.what()) + " (see --help)");
  }
  if (version) {
    std::cout << "kalvor-report " << KALVOR_VERSION << "\n";
    return 0;
  }

  // Logs in command-line order, positional and labelled alike.
  std::vector<std::pair<std::string, std::string>> inputs;
  size_t nextFile = 0, nextLabel = 0;
  for (const CLI::Option* option : app.parse_order()) {
    if (option == filesOption && nextFile < files.size()) {
      inputs.push_back({files[nextFile], files[nextFile]});
      ++nextFile;
    } else if (option == labelOption && nextLabel < labelled.size()) {
      const std::string& entry = labelled[nextLabel++];
      const size_t equals = entry.find('=');
      if (equals == std::string::npos || equals == 0 || equals + 1 == entry.size()) {
        return Message(2, "--label needs NAME=FILE, not " + entry);
      }
      inputs.push_back({entry.substr(0, equals), entry.substr(equals + 1)});
    }
  }
  if (inputs.empty()) inputs.push_back({"Kalvor.log", "Kalvor.log"});
  std::set<std::string> names;
  for (const auto& input : inputs) {
    if (!names.insert(input.first).second)
      return Message(2, "the label " + input.first + " is given twice");
  }
  size_t base = 0;
  if (!baseline.empty()) {
    while (base < inputs.size() && inputs[base].first != baseline) ++base;
    if (base == inputs.size())
      return Message(2, "--baseline " + baseline + " is not one of the labels");
  }

  if (csv == "-") return Message(2, "--csv writes three files; give it a file name, not -");
  std::vector<OutputFile> outputs;
  if (!csv.empty()) {
    outputs.push_back({"--csv", csv});
    outputs.push_back({"--csv (runs)", DerivedPath(csv, "runs")});
    outputs.push_back({"--csv (comparison)", DerivedPath(csv, "comparison")});
  }
  if (!excel.empty()) outputs.push_back({"--excel", excel});
  if (!json.empty()) outputs.push_back({"--json", json});
  if (!markdown.empty()) outputs.push_back({"--markdown", markdown});
  if (!html.empty()) outputs.push_back({"--html", html});
  if (!plot.empty()) outputs.push_back({"--plot", plot});
  std::vector<std::string> inputPaths;
  for (const auto& input : inputs) inputPaths.push_back(input.second);
  const std::string clash = CheckOutputs(outputs, inputPaths);
  if (!clash.empty()) return Message(2, clash);

  std::vector<LabelledLog> logs(inputs.size());
  bool read = true;
  for (size_t i = 0; i < inputs.size(); ++i) {
    read = ReadInput(inputs[i].first, inputs[i].second, &logs[i]) && read;
  }
  if (!read) return 1;
  // The run record beside each log says what its runs measured.
  for (LabelledLog& log : logs) {
    for (const std::string& warning : ReadRunRecords(&log)) Message(0, warning);
  }
  const std::vector<std::string> groupNotes = GroupByWhatWasMeasured(&logs, &base);

  Analysis analysis = Analyse(logs, base);
  analysis.notes.insert(analysis.notes.begin(), groupNotes.begin(), groupNotes.end());
  if (outputs.empty()) {
    WriteTextReport(std::cout, logs, analysis);
    return std::cout ? 0 : 1;
  }
  for (const std::string& note : analysis.notes) Message(0, note);
  bool written = true;
  const auto write = [&](const std::string& path, const std::function<void(std::ostream&)>& how) {
    if (!path.empty()) written = WriteOutput(path, how) && written;
  };
  write(csv, [&](std::ostream& out) { WriteMeasurementsCsv(out, logs, analysis); });
  if (!csv.empty()) {
    write(DerivedPath(csv, "runs"), [&](std::ostream& out) { WriteRunsCsv(out, logs); });
    write(DerivedPath(csv, "comparison"),
          [&](std::ostream& out) { WriteComparisonCsv(out, logs, analysis); });
  }
  write(excel, [&](std::ostream& out) {
    WriteSpreadsheetCsv(out, logs, analysis, UserSpreadsheetStyle());
  });
  write(json, [&](std::ostream& out) { WriteReportJson(out, logs, analysis); });
  write(markdown, [&](std::ostream& out) { WriteMarkdownReport(out, logs, analysis); });
  write(html, [&](std::ostream& out) { WriteHtmlReport(out, logs, analysis); });
  write(plot, [&](std::ostream& out) { out << SvgPlot(logs); });
  return written ? 0 : 1;
}
