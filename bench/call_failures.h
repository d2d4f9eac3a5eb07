// The timed host calls of a run that returned a failure code, tallied for
// the run record. The run itself does not act on them.
#pragma once

namespace kalvor {

struct CallFailure {
  const char* call;  // the host function's name, a literal
  int code;
  int count;
};

// Each distinct call and code is one entry, in the order first seen; past
// kMaxEntries distinct ones, failures are only counted, so that a run of any
// length keeps the tally in fixed memory.
class CCallFailures {
 public:
  static constexpr int kMaxEntries = 16;

  CCallFailures();

  // Tallies a nonzero code; 0 is success and ignored, here, so that a
  // timed loop of successes makes no call.
  void Add(const char* call, int code) {
    if (code != 0) Tally(call, code);
  }

  int EntryCount() const { return m_entryCount; }
  const CallFailure& Entry(int i) const { return m_entries[i]; }
  // Failures of calls and codes beyond the entries.
  long long Unlisted() const { return m_unlisted; }

 private:
  void Tally(const char* call, int code);

  CallFailure m_entries[kMaxEntries];
  int m_entryCount;
  long long m_unlisted;
};

}  // namespace kalvor
