// Why a statistic could not be had, and a value or that reason.
#pragma once

#include <optional>
#include <utility>

namespace kalvor::stats {

enum class Refusal {
  kNone,
  kTooFewRuns,   // fewer than kFewestRuns runs on a side
  kNotPositive,  // a value of zero or below: no logarithm
  kNegative,     // a time below zero
  kAllZero,      // both groups read zero in every run: nothing to compare
  kNotFinite,    // a value that is infinite or not a number
  kNoSpread,     // every value the same: the noise cannot be measured
  kNoWithinRun,  // no run with two or more measurements
  kBeyondReach,  // more than kMostRunsNeeded runs would be needed
};

// A statistic, or the reason there is none (never both, never neither).
template <class T>
struct Result {
  Result(T value) : value(std::move(value)) {}  // NOLINT: a result converts from its value
  Result(Refusal reason) : reason(reason) {}    // NOLINT
  std::optional<T> value;
  Refusal reason = Refusal::kNone;
  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
  const T* operator->() const { return &*value; }
};

}  // namespace kalvor::stats
