#include "report/model/run_context.h"

namespace kalvor {

bool Failed(const RunContext& context) {
  return !context.failedCalls.empty() || context.unlistedFailures > 0 || !context.logOpened ||
         context.logAccepted < context.logGiven;
}

}  // namespace kalvor
