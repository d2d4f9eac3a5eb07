// The answer of a report in a few lines: each label against the baseline
// with its overall verdict and the series that differ or are the same, and
// what each label measured. The text report ends with it, the pages begin
// with it, and the console shows it when the report goes to files.
#pragma once

#include <string>
#include <vector>

#include "report/model/analysis.h"

namespace kalvor {

struct SummaryLine {
  int level = 0;            // 0 a heading or verdict, 1 a detail under it
  std::string text;         // UTF-8, not wrapped
  bool difference = false;  // a verdict that finds a difference
};

// What one label measured, each part a value of its run records ("" where
// none says): the card (the OpenGL renderer, else the display adapter), the
// model's file name and the machine (its processor).
struct MeasuredParts {
  std::string card, model, machine;
};
MeasuredParts MeasuredPartsOf(const LabelledLog& log);

// The summary's lines for comparisons; its "what each label measured"
// lines are each label's name and MeasuredPartsOf, which a view fits to
// its width, and its heading is SummaryMeasuredHeading().
std::vector<SummaryLine> SummaryLines(const std::vector<LabelledLog>& logs,
                                      const Analysis& analysis);
std::string SummaryMeasuredHeading();
// "not recorded (no Kalvor.runs.jsonl beside the log)"
std::string NotRecordedText();

// The line that points to how the comparisons are made.
std::string MethodPointer();

}  // namespace kalvor
