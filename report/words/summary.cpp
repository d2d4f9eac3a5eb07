/*
 * Turns an analysis into a few short lines that a view can lay out. SummaryLines takes the
 * comparisons in order, writes a level 0 verdict for each, then sorts the series into lists that
 * become level 1 lines below it. MeasuredPartsOf works apart from that, on the run records of one
 * log, and leaves a part empty where no run names it. Labels and the baseline are positions in
 * logs, so the logs and the analysis passed in must belong together.
 */
#include "report/words/summary.h"

#include "report/model/what_was_measured.h"
#include "report/words/language.h"
#include "report/words/report_words.h"
#include "report/words/verdict.h"

namespace kalvor {
namespace {

std::string FileName(const std::string& path) {
  // Both separators count, so a path recorded on Windows gives its file name on other systems too;
  // a path without one is returned whole.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The values each once, joined by " / ".
std::string Joined(const std::vector<std::string>& values) {
  std::string joined;
  for (const std::string& value : values) {
    if (value.empty() || joined.find(value) != std::string::npos) continue;
    joined += (joined.empty() ? "" : " / ") + value;
  }
  return joined;
}

std::string SeriesList(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : "; ") + item;
  return list;
}

}  // namespace

MeasuredParts MeasuredPartsOf(const LabelledLog& log) {
  std::vector<std::string> cards, models, machines;
  for (const RunContext* run : RecordsOf(log)) {
    std::string adapters;
    for (const std::string& adapter : run->adapters)
      adapters += (adapters.empty() ? "" : ", ") + adapter;
    // The adapters stand in only when the run names no renderer. If both are empty, the empty
    // entry is dropped by Joined.
    cards.push_back(!run->renderer.empty() ? run->renderer : adapters);
    models.push_back(FileName(run->model));
    machines.push_back(run->processor);
  }
  return {Joined(cards), Joined(models), Joined(machines)};
}

std::vector<SummaryLine> SummaryLines(const std::vector<LabelledLog>& logs,
                                      const Analysis& analysis) {
  std::vector<SummaryLine> lines;
  if (analysis.comparisons.empty()) {
    lines.push_back({0, Say("Summary: {} alone; give two logs or more to compare them",
                            logs[analysis.baseline].label)});
    return lines;
  }
  lines.push_back(
      {0, Say("Summary: each label against the baseline, {}", logs[analysis.baseline].label)});
  for (const LabelComparison& comparison : analysis.comparisons) {
    lines.push_back({0, SummaryVerdict(logs[comparison.label].label, comparison.composite),
                     comparison.composite.significant});
    std::vector<std::string> differ, same, open, untested;
    // This first value is never printed: the margin is shown only when same has an entry, and
    // adding one sets it.
    double margin = comparison.composite.marginPercent;
    for (Series series : kAllSeries) {
      const Estimate& e = comparison.series[static_cast<int>(series)];
      // The order decides: a series that is both significant and equivalent is listed under
      // differ, and each series enters exactly one list.
      if (!e.tested) {
        untested.push_back(SeriesTitle(series));
      } else if (e.significant) {
        differ.push_back(std::string(SeriesTitle(series)) + " (" + DifferenceWords(e) + ")");
      } else if (e.equivalent) {
        same.push_back(SeriesTitle(series));
        margin = e.marginPercent;
      } else {
        open.push_back(SeriesTitle(series));
      }
    }
    if (!differ.empty()) lines.push_back({1, Say("differ: {}", SeriesList(differ)), true});
    if (!same.empty()) {
      lines.push_back({1, Say("the same within ±{} %: {}", Shortest(margin), SeriesList(same))});
    }
    // The undecided and the uncompared share a line: the summary is for the answer.
    std::string rest;
    if (!open.empty()) rest = Say("not decided: {}", SeriesList(open));
    if (!untested.empty()) {
      // With both lists filled this reads "not decided: X; Y. not compared: Z".
      rest += (rest.empty() ? "" : ". ") + Say("not compared: {}", SeriesList(untested));
    }
    if (!rest.empty()) lines.push_back({1, rest});
  }
  return lines;
}

std::string SummaryMeasuredHeading() {
  return Tr("What each label measured (card, model, machine):");
}

std::string NotRecordedText() { return Tr("not recorded (no Kalvor.runs.jsonl beside the log)"); }

std::string MethodPointer() {
  return Tr("How the runs are compared: kalvor-report --help. Every table: --details.");
}


}  // namespace kalvor
