// One timed host call, and the record of a host's calls: the trace, the
// calls that failed and the outputs that were lost.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "hostkit/host_functions.h"

namespace kalvor {

// The host calls that reported a failure, in the order of their first.
class CFailedCalls {
 public:
  // Notes that call returned code, with the host's text for it, if any.
  void Note(const char* call, int code, const std::string& text);
  bool Any() const { return !m_calls.empty(); }
  // The text last noted for code; empty when there is none.
  std::string TextOf(int code) const;
  // One line per call and code on standard error, each prefixed with program.
  void Report(const char* program) const;

 private:
  struct Failure {
    std::string call;
    int code;
    std::string text;
    int times;
  };
  std::vector<Failure> m_calls;
};

// One host call while it runs: its body sets the result.
struct CHostCall {
  const char* name;
  // The short name of its operation when the plug-in times it, else null.
  const char* operation;
  // When the call began, in nanoseconds of the trace's clock.
  long long startNs;
  int code = 0;
  // The host's text for a nonzero code, when it has one.
  std::string failure;
  // What the trace shows after the code, each item led by a space.
  std::string results;
};

// What a host adds to each timed call, when it has it: a count of the
// frames rendered so far, a progress line, a snapshot of the view.
struct HostCallHooks {
  std::function<long long()> frames;
  std::function<void(const char* function, long long spentUs, long long frames)> progress;
  std::function<void(const char* operation)> snapshot;
};

class CCallRecord {
 public:
  void SetHooks(const HostCallHooks& hooks) { m_hooks = hooks; }

  // Runs body as the host function name (one of kHostFunctions) called with
  // arguments as the trace shows them. Takes the start, runs body, takes the
  // end; records the trace line with the code, the results and, for a timed
  // call, the frames, then the spent time and both ends; notes a nonzero code
  // as a failure. After the end, a timed call gets its progress line and its
  // snapshot. Returns the call's code.
  template <typename Body>
  int Run(const char* name, const std::string& arguments, Body body) {
    CHostCall call = Begin(name);
    const long long framesBefore = m_hooks.frames ? m_hooks.frames() : 0;
    body(call);
    return End(call, arguments, framesBefore);
  }

  // A line of the host's own for the trace.
  void Trace(const std::string& line) { m_lines.push_back(line); }
  // An output of the host that was lost: what, and the system's reason.
  void NoteLostOutput(const std::string& what);
  const CFailedCalls& Failures() const { return m_failures; }

  // Writes the trace lines to file and closes it; on failure notes the trace
  // at path as lost. A null file takes nothing.
  void WriteTrace(std::FILE* file, const std::string& path);
  // Names every failed call and every lost output on standard error, each
  // prefixed with program; true when there was any.
  bool Report(const char* program) const;

 private:
  CHostCall Begin(const char* name);
  int End(const CHostCall& call, const std::string& arguments, long long framesBefore);

  HostCallHooks m_hooks;
  // Kept in memory during the run: no trace output falls inside a call.
  std::vector<std::string> m_lines;
  CFailedCalls m_failures;
  std::vector<std::string> m_lostOutputs;
};

// The trace's clock: nanoseconds of the steady clock. Its origin is the
// system's, so that every library of a host reads the same clock.
long long NowNs();

// printf into a string, for a call's arguments and results.
std::string Printed(const char* format, ...)
#if defined(__GNUC__) && !defined(__MINGW32__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Text as it travels in a trace: the bytes as given in quotes, or null.
std::string Quoted(const char* text);

}  // namespace kalvor
