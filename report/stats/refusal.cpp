/*
 * Maps each refusal to a text whose pointer stays valid after the call, being a literal or the
 * buffer of a static string.
 */
#include "report/stats/refusal.h"

#include <string>

#include "report/stats/constants.h"

namespace kalvor::stats {

const char* RefusalText(Refusal reason) {
  switch (reason) {
    case Refusal::kNone:
      return "no reason";
    case Refusal::kTooFewRuns:
      // The count is spelled out here, so a change to kFewestRuns needs this text changed too.
      return "fewer than two runs on a side";
    case Refusal::kNotPositive:
      return "a run value of zero or below cannot enter a log-scale comparison";
    case Refusal::kNegative:
      return "a run value below zero is not a time";
    case Refusal::kAllZero:
      return "both labels read zero in every run";
    case Refusal::kNotFinite:
      return "a value that is not a finite number";
    case Refusal::kNoSpread:
      return "every value is the same, so the noise cannot be measured";
    case Refusal::kNoWithinRun:
      return "no run has two measurements, so the within-run spread is unknown";
    case Refusal::kBeyondReach: {
      // Built once, on the first call that needs it; a non-static string would leave the returned
      // pointer dangling.
      static const std::string text =
          "more than " + std::to_string(kMostRunsNeeded) + " runs a label would be needed";
      return text.c_str();
    }
  }
  // Reached when reason holds none of the enumerators listed above.
  return "no reason";
}

}  // namespace kalvor::stats
