#include "standin/host_state.h"

#include <chrono>
#include <thread>

namespace kalvor {

StandinState& Standin() {
  static StandinState state;
  return state;
}

void SpendCallTime(const CHostCall& call) {
  if (call.operation == nullptr) return;
  const auto found = Standin().spendMs.find(call.operation);
  if (found == Standin().spendMs.end()) return;
  const long long targetNs = call.startNs + found->second * 1000000LL;
  // A sleep may end early (some platforms round it down to whole
  // milliseconds): the rest is slept again until the target has passed.
  for (long long now = NowNs(); now < targetNs; now = NowNs()) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(targetNs - now));
  }
}

int TimedCall(const char* name, const std::string& arguments) {
  return Standin().calls.Run(name, arguments, [](CHostCall& call) {
    call.code = Standin().callCode;
    SpendCallTime(call);
  });
}

}  // namespace kalvor
