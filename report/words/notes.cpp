#include "report/words/notes.h"

#include <fmt/format.h>

#include "report/model/what_was_measured.h"
#include "report/stats/constants.h"
#include "report/words/report_words.h"

namespace kalvor {
namespace {

std::string Titles(const std::vector<Series>& series) {
  std::string joined;
  for (Series s : series) joined += (joined.empty() ? "" : ", ") + std::string(SeriesTitle(s));
  return joined;
}

std::string Joined(const std::vector<std::string>& values, const char* between) {
  std::string joined;
  for (const std::string& value : values) joined += (joined.empty() ? "" : between) + value;
  return joined;
}

const LabelComparison& ComparisonOf(const Analysis& analysis, std::size_t label) {
  for (const LabelComparison& comparison : analysis.comparisons) {
    if (comparison.label == label) return comparison;
  }
  return analysis.comparisons.front();
}

}  // namespace

std::string NoteText(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                     const Note& note) {
  const std::string& name = logs[note.label].label;
  const std::string& base = logs[analysis.baseline].label;
  const LabelSummary& label = analysis.labels[note.label];
  const SeriesSummary* series =
      note.series.empty() ? nullptr : &label.series[static_cast<int>(note.series[0])];
  switch (note.kind) {
    case NoteKind::kSplitByMeasured: {
      std::vector<std::string> groups;
      for (std::size_t g = 0; g < note.groups; ++g) groups.push_back(logs[note.label + g].label);
      return fmt::format(
          "{}: its runs measured {} different models or renderers; compared as {} groups: {}",
          note.source, note.measured, note.groups, Joined(groups, "; "));
    }
    case NoteKind::kModelsDiffer:
      return fmt::format("{} measured {}; {} measured {}", name,
                         MeasuredValueText(ModelsOf(logs[note.label])), base,
                         MeasuredValueText(ModelsOf(logs[analysis.baseline])));
    case NoteKind::kRunsLeftOut:
      return fmt::format(
          "{}: {} of {} runs left out of the comparisons ({} incomplete, {} damaged)", name,
          label.damaged + label.incomplete, label.runs, label.incomplete, label.damaged);
    case NoteKind::kNoRunCompared:
      return fmt::format("{}: no complete, undamaged run to compare", name);
    case NoteKind::kOutliers: {
      std::vector<std::string> counts;
      for (Series s : note.series) {
        const SeriesSummary& of = label.series[static_cast<int>(s)];
        counts.push_back(
            fmt::format("{} of {} at {}", of.outliers, of.figures.count, SeriesTitle(s)));
      }
      return fmt::format(
          "{}: measurements outside Tukey's fences: {} (flagged and kept; the run values do not "
          "change)",
          name, Joined(counts, ", "));
    }
    case NoteKind::kDrift:
      return fmt::format(
          "{}: {} drifts over its runs in time order: {:+.1f} % from the first to the last "
          "(Spearman's rho {:.2f}, p = {:.2g}); interleave the configurations' runs (A, B, A, "
          "B, ...) so that a drift cannot pass for a difference",
          name, Titles(note.series), series->drift->percent, series->drift->rho,
          series->drift->p);
    case NoteKind::kRunsMatterMore:
      return fmt::format(
          "{}: at {} the runs differ more than the measurements inside a run: record more runs, "
          "not more rotations",
          name, Titles(note.series));
    case NoteKind::kFewRuns: {
      const Estimate& overall = ComparisonOf(analysis, note.label).composite;
      return fmt::format(
          "{} against {}: {} runs against {}; below {} runs a side only large differences can "
          "show: record more runs",
          name, base, overall.runs, overall.baselineRuns, stats::kEnoughRuns);
    }
    case NoteKind::kWarmUpMix:
      return fmt::format(
          "{} against {}: at {} one label's runs measured once each (so their values are "
          "first measurements, warm-ups elsewhere) and the other's repeatedly: the comparison "
          "mixes warm-ups with warm runs",
          name, base, Titles(note.series));
  }
  return "";
}

std::vector<std::string> NoteTexts(const std::vector<LabelledLog>& logs, const Analysis& analysis) {
  std::vector<std::string> texts;
  for (const Note& note : analysis.notes) texts.push_back(NoteText(logs, analysis, note));
  return texts;
}

}  // namespace kalvor
