#include "standin/host_state.h"

#include <chrono>
#include <cstdarg>
#include <thread>

StandinState& Standin() {
  static StandinState state;
  return state;
}

void Trace(const char* format, ...) {
  std::FILE* trace = Standin().trace;
  if (trace == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(trace, format, args);
  va_end(args);
  std::fputc('\n', trace);
  std::fflush(trace);
}

long long NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

long long SpendCallTime(const char* name, long long startUs) {
  const auto found = Standin().spendMs.find(name);
  if (found != Standin().spendMs.end()) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
        std::chrono::microseconds(startUs + found->second * 1000LL)));
  }
  return NowUs() - startUs;
}

std::string Quoted(const char* text) {
  return text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
}
