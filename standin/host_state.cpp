#include "standin/host_state.h"

#include <chrono>
#include <thread>

StandinState& Standin() {
  static StandinState state;
  return state;
}

long long SpendCallTime(const char* name, long long startUs) {
  const auto found = Standin().spendMs.find(name);
  if (found != Standin().spendMs.end()) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
        std::chrono::microseconds(startUs + found->second * 1000LL)));
  }
  return NowUs() - startUs;
}
