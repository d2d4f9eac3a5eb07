/*
 * Finds timed operations by scanning kTimedOperations, by host function or by short name, and
 * proves at compile time that each timed function is also in kHostFunctions. A misspelt name in
 * the table thus stops the build.
 */
#include "hostkit/host_functions.h"

namespace kalvor {

namespace {

constexpr bool SameName(const char* a, const char* b) {
  // Stops at the first difference or at the shared terminator, so it does not read past the
  // shorter name.
  return *a == *b && (*a == '\0' || SameName(a + 1, b + 1));
}

constexpr bool EveryTimedCallIsAHostFunction() {
  for (const TimedOperation& timed : kTimedOperations) {
    bool listed = false;
    for (const HostFunction& function : kHostFunctions) {
      listed = listed || SameName(function.name, timed.function);
    }
    if (!listed) return false;
  }
  return true;
}
static_assert(EveryTimedCallIsAHostFunction(), "a timed call the host libraries do not export");

}  // namespace

const char* OperationOf(const std::string& function) {
  for (const TimedOperation& timed : kTimedOperations) {
    if (function == timed.function) return timed.operation;
  }
  return nullptr;
}

bool IsOperation(const std::string& operation) {
  for (const TimedOperation& timed : kTimedOperations) {
    if (operation == timed.operation) return true;
  }
  return false;
}

}  // namespace kalvor
