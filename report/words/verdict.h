// A label against the baseline in words a user cannot misread: percent
// slower or faster with the interval and the runs behind it.
#pragma once

#include <string>
#include <vector>

#include "report/model/analysis.h"

namespace kalvor {

// where is " at rotation, shaded", or "" for the overall figure, whose
// line starts "Overall, ". For a tested estimate:
// "B is 12.3 % slower than A at rotation, shaded (95 % CI 5.1 % to 19.9 %
// slower, 10 runs against 10)"; without a difference, "no difference shown:
// B is between 4.0 % faster and 6.1 % slower than A at ... (...)", or below
// kEnoughRuns a side "too few runs to tell: ...". Untested: "no comparison
// of B and A at ...: " and the reason. Percentages keep the digits that an
// interval which excludes 1 needs never to print as touching 0 %.
std::string VerdictLine(const std::string& candidate, const std::string& baseline,
                        const std::string& where, const Estimate& estimate);

// The overall figure in the summary, under a heading that names the
// baseline: "B: 12.3 % slower overall (95 % CI 5.1 % to 19.9 % slower, 10
// runs against 10)", "B: the same within ±5 % overall (...)", ...
std::string SummaryVerdict(const std::string& candidate, const Estimate& estimate);

// A tested estimate's ratio in words: "12.3 % slower", "2.1× faster".
std::string DifferenceWords(const Estimate& estimate);

// The comparison's verdicts: its overall figure, and at one series.
std::string OverallVerdict(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                           const LabelComparison& comparison);
std::string SeriesVerdict(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                          const LabelComparison& comparison, Series series);

// A level of confidence: "95 %", "99.2 %".
std::string Level(double confidence);

// The scale a tested estimate was compared on, and why: "short calls near
// the timer's 1 ms steps: compared as differences", ...
std::string ScaleText(const Estimate& estimate);

// Why an untested estimate has no test: "one run: no comparison", ...
std::string NoTestText(const Estimate& estimate);
// A statistic's refusal for people, lower case, no full stop: "a run value
// of zero or below cannot enter a log-scale comparison", ...
std::string RefusalText(stats::Refusal reason);

}  // namespace kalvor
