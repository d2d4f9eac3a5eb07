#include "report/model/run_context.h"

namespace kalvor {

std::optional<std::string> FailureReason(const RunContext& context) {
  std::string reason;
  for (const FailedCall& call : context.failedCalls) {
    reason += (reason.empty() ? "" : ", ") + call.call + " returned " + std::to_string(call.code) +
              (call.count > 1 ? " (" + std::to_string(call.count) + " calls)" : "");
  }
  if (context.unlistedFailures > 0) {
    reason += (reason.empty() ? "" : ", ") + std::to_string(context.unlistedFailures) +
              " more failed calls";
  }
  if (!reason.empty()) reason = "host calls failed: " + reason;
  std::string log;
  if (!context.logOpened) {
    log = context.logFailure == "held" ? "Kalvor.log was held by another program"
                                       : "Kalvor.log could not be written";
  } else if (context.logAccepted < context.logGiven) {
    log = "Kalvor.log took " + std::to_string(context.logAccepted) + " of " +
          std::to_string(context.logGiven) + " bytes";
  }
  if (!reason.empty() && !log.empty()) reason += "; ";
  reason += log;
  if (reason.empty()) return std::nullopt;
  return reason;
}

}  // namespace kalvor
