/*
 * Writes the notes of an analysis as sentences in the report's language. NoteTexts hands each note
 * to NoteText, which finds the log, the baseline and the label's summary by the indexes the note
 * and the analysis hold, then picks the message by the note's kind. The logs must therefore be the
 * ones the analysis was made from, in the same order.
 */
#include "report/words/notes.h"

#include <fmt/format.h>

#include "report/model/what_was_measured.h"
#include "report/stats/constants.h"
#include "report/words/language.h"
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

// A p value in two significant digits, with the report's decimal symbol.
std::string PValue(double p) { return Shortest(std::stod(fmt::format("{:.2g}", p))); }

// Comparisons are searched by label, as their positions need not match those of the labels.
// front() needs at least one comparison to exist.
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
  // Null for a note that names no series; only the drift note reads it, so that note must name
  // one.
  const SeriesSummary* series =
      note.series.empty() ? nullptr : &label.series[static_cast<int>(note.series[0])];
  switch (note.kind) {
    case NoteKind::kSplitByMeasured: {
      std::vector<std::string> groups;
      // The groups of one source stand side by side from note.label: label 2 with 3 groups names
      // logs 2, 3 and 4.
      for (std::size_t g = 0; g < note.groups; ++g) groups.push_back(logs[note.label + g].label);
      return Say(
          "{}: its runs measured {} different models or renderers; compared as {} groups: {}",
          note.source, note.measured, note.groups, Joined(groups, "; "));
    }
    case NoteKind::kModelsDiffer:
      return Say("{} measured {}; {} measured {}", name,
                 MeasuredValueText(ModelsOf(logs[note.label])), base,
                 MeasuredValueText(ModelsOf(logs[analysis.baseline])));
    case NoteKind::kRunsLeftOut:
      return Say("{}: {} of {} runs left out of the comparisons ({} incomplete, {} damaged)", name,
                 label.damaged + label.incomplete, label.runs, label.incomplete, label.damaged);
    case NoteKind::kNoRunCompared:
      return Say("{}: no complete, undamaged run to compare", name);
    case NoteKind::kOutliers: {
      std::vector<std::string> counts;
      for (Series s : note.series) {
        const SeriesSummary& of = label.series[static_cast<int>(s)];
        counts.push_back(Say("{} of {} at {}", of.outliers, of.figures.count, SeriesTitle(s)));
      }
      return Say(
          "{}: measurements outside Tukey's fences: {} (flagged and kept; the run values do not "
          "change)",
          name, Joined(counts, ", "));
    }
    // The figures are those of the first series in the note. A rise gets its "+" here, since Fixed
    // writes only a minus. PValue rounds first and formats after: 0.04321 becomes "0.043", then
    // 0.043, and "0,043" in Russian.
    case NoteKind::kDrift:
      return Say(
          "{}: {} drifts over its runs in time order: {} % from the first to the last "
          "(Spearman's rho {}, p = {}); interleave the configurations' runs (A, B, A, "
          "B, ...) so that a drift cannot pass for a difference",
          name, Titles(note.series),
          (series->drift->percent >= 0 ? "+" : "") + Fixed(series->drift->percent, 1),
          Fixed(series->drift->rho, 2), PValue(series->drift->p));
    case NoteKind::kRunsMatterMore:
      return Say(
          "{}: at {} the runs differ more than the measurements inside a run: record more runs, "
          "not more rotations",
          name, Titles(note.series));
    case NoteKind::kFewRuns: {
      // The counts come from the overall figure, not from a single series, and the limit from the
      // constant, so the sentence follows it when it changes.
      const Estimate& overall = ComparisonOf(analysis, note.label).composite;
      return Say(
          "{} against {}: {} runs against {}; below {} runs a side only large differences can "
          "show: record more runs",
          name, base, overall.runs, overall.baselineRuns, stats::kEnoughRuns);
    }
    case NoteKind::kWarmUpMix:
      return Say(
          "{} against {}: at {} one label's runs measured once each (so their values are "
          "first measurements, warm-ups elsewhere) and the other's repeatedly: the comparison "
          "mixes warm-ups with warm runs",
          name, base, Titles(note.series));
  }
  // Reached only by a kind without a case above; a new kind needs its message there, or its note
  // becomes an empty line.
  return "";
}

// Keeps one text for each note, so positions in the result match those in analysis.notes.
std::vector<std::string> NoteTexts(const std::vector<LabelledLog>& logs, const Analysis& analysis) {
  std::vector<std::string> texts;
  for (const Note& note : analysis.notes) texts.push_back(NoteText(logs, analysis, note));
  return texts;
}

}  // namespace kalvor
