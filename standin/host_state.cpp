#include "standin/host_state.h"

#include <chrono>
#include <thread>

StandinState& Standin() {
  static StandinState state;
  return state;
}

int Answer(const char* call, int code) {
  if (code != 0) Standin().failedCalls.Note(call, code);
  return code;
}

long long SpendCallTime(const char* name, long long startUs) {
  const auto found = Standin().spendMs.find(name);
  if (found != Standin().spendMs.end()) {
    const long long targetUs = startUs + found->second * 1000LL;
    // A sleep may end early (some platforms round it down to whole
    // milliseconds): the rest is slept again until the target has passed.
    for (long long now = NowUs(); now < targetUs; now = NowUs()) {
      std::this_thread::sleep_for(std::chrono::microseconds(targetUs - now));
    }
  }
  return NowUs() - startUs;
}
