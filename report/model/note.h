// What the reader must be warned of, as values: the words come from
// report/words, so that every output and every language says the same.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/model/log_model.h"

namespace kalvor {

enum class NoteKind {
  kSplitByMeasured,  // a log's runs measured different models or renderers: compared as groups
  kModelsDiffer,     // a label's records name other models than the baseline's
  kRunsLeftOut,      // incomplete or damaged runs stay out of the comparisons
  kNoRunCompared,    // no complete, undamaged run
  kOutliers,         // test measurements outside Tukey's fences, at these series
  kDrift,            // a series' run values trend over the runs in time order
  kRunsMatterMore,   // at these series more runs help more than more measurements a run
  kFewRuns,          // a comparison below kEnoughRuns runs a side
  kWarmUpMix,        // at these series one side has first measurements only, the other not
};

struct Note {
  NoteKind kind = NoteKind::kRunsLeftOut;
  // The label it is about, an index into the logs; kSplitByMeasured: its
  // first group. The figures it quotes are the analysis' of this label.
  std::size_t label = 0;
  std::vector<Series> series = {};  // the series it names, where it names some
  // kSplitByMeasured: the log's own label, how many models or renderers its
  // records name, and how many labels (label, label + 1, ...) it became.
  std::string source = {};
  int measured = 0;
  std::size_t groups = 0;
};

}  // namespace kalvor
