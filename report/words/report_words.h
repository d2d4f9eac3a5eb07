// The sentences the report's outputs share, so that the text, the pages and
// the data files say the same.
#pragma once

#include <string>
#include <vector>

#include "report/model/analysis.h"
#include "report/model/what_was_measured.h"

namespace kalvor {

// How the comparisons are made, in one paragraph.
extern const char kMethodText[];

// Names for people: "open", "zoom", "rotation, edges", "display-mode switch",
// "regenerations", "rotation, shaded".
const char* SeriesTitle(Series series);

// "12 runs, 10 compared, 1 incomplete, 1 damaged"
std::string RunCounts(const LabelSummary& label);
// "With 3 runs a side, only differences beyond ±21.4 % can be told from
// noise; finding 5 % takes about 40 runs a label, 10 % about 11." Empty
// when the comparison has no test.
std::string ResolutionLine(const Estimate& estimate);

// The damage flags in words, joined by ", ": "count mismatch", ...
std::string DamageText(unsigned damage);
// Why a run failed, or "" for one that did what it should: "host calls
// failed: UF_PART_open returned 5; Kalvor.log took 10 of 12 bytes".
std::string FailureText(const RunContext& context);
// FailureText of the log's run (from 0), "" for a run without a record.
std::string RunFailureText(const LabelledLog& log, std::size_t run);
// The run's damage with, for a failed run, why: "failed: host calls ...".
std::string RunDamageText(const LabelledLog& log, std::size_t run);
// The warning as the reader sees it: for a record whose run the log does
// not hold, "path:line: the run that started ... is not in LOG: why it
// failed".
std::string RecordWarningText(const RecordWarning& warning);

// A field of the "what was measured" table, and the values its records
// give joined by "; " ("unknown" for a record without it, "not recorded"
// without records).
const char* MeasuredFieldName(MeasuredField field);
std::string MeasuredValueText(const std::vector<std::string>& values);

}  // namespace kalvor
