/*
 * Times host calls and keeps what a run has to tell in memory until it is over. Run gets a started
 * call from Begin, lets the body fill in code, failure and results, and hands it to End, which
 * stores the trace line, notes a nonzero code and then fires the hooks. WriteTrace has to come
 * before Report: a trace that cannot be written is itself a lost output, which Report names and
 * counts in its result.
 */
#include "hostkit/call_record.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>

#include "hostkit/host_os.h"
#include "hostkit/messages.h"

namespace kalvor {

// Call and code together are the key, so three failures of one call with code 5 make one entry
// with times 3. The newest text replaces the earlier one, even when the newest is empty.
void CFailedCalls::Note(const char* call, int code, const std::string& text) {
  for (Failure& failure : m_calls) {
    if (failure.call == call && failure.code == code) {
      ++failure.times;
      failure.text = text;
      return;
    }
  }
  m_calls.push_back({call, code, text, 1});
}

// Several calls may share a code; the entry added last that has a text wins.
std::string CFailedCalls::TextOf(int code) const {
  std::string text;
  for (const Failure& failure : m_calls) {
    if (failure.code == code && !failure.text.empty()) text = failure.text;
  }
  return text;
}

void CFailedCalls::Report(const char* program) const {
  for (const Failure& failure : m_calls) {
    std::string line = failure.call + " failed with code " + std::to_string(failure.code);
    if (failure.times > 1) line += " (" + std::to_string(failure.times) + " calls)";
    if (!failure.text.empty()) line += ": " + failure.text;
    Tell(program, line);
  }
}

CHostCall CCallRecord::Begin(const char* name) {
  CHostCall call;
  call.name = name;
  call.operation = OperationOf(name);
  call.startNs = NowNs();
  return call;
}

int CCallRecord::End(const CHostCall& call, const std::string& arguments, long long framesBefore) {
  // Read before anything else, so that neither the frames hook nor building the line counts as
  // time spent in the call.
  const long long endNs = NowNs();
  const bool timed = call.operation != nullptr;
  const long long frames = m_hooks.frames ? m_hooks.frames() - framesBefore : 0;
  // Whole microseconds, rounded down: 1999 ns shows as 1.
  const long long spentUs = (endNs - call.startNs) / 1000;
  std::string line = call.name;
  if (!arguments.empty()) line += " " + arguments;
  line += " -> " + std::to_string(call.code) + call.results;
  if (timed && m_hooks.frames) line += " frames=" + std::to_string(frames);
  line += Printed(" spent_us=%lld start_ns=%lld end_ns=%lld", spentUs, call.startNs, endNs);
  m_lines.push_back(line);
  if (call.code != 0) m_failures.Note(call.name, call.code, call.failure);
  if (timed && m_hooks.progress) m_hooks.progress(call.name, spentUs, frames);
  if (timed && m_hooks.snapshot) m_hooks.snapshot(call.operation);
  return call.code;
}

void CCallRecord::NoteLostOutput(const std::string& what) { m_lostOutputs.push_back(what); }

void CCallRecord::WriteTrace(std::FILE* file, const std::string& path) {
  if (file == nullptr) return;
  int error = 0;
  errno = 0;
  WithFileSizeSignalHeld([&] {
    for (const std::string& line : m_lines) {
      if (std::fputs(line.c_str(), file) < 0 || std::fputc('\n', file) == EOF) break;
    }
    // Buffered lines may reach the disk only here, so a full disk can show up at the flush and not
    // at fputs. EIO stands in when the failure left no errno, since zero would read as success.
    if (std::fflush(file) != 0 || std::ferror(file)) error = errno != 0 ? errno : EIO;
    // Closes the file even after a failed write, and keeps the first error as the reason.
    if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  });
  if (error != 0) NoteLostOutput("cannot write the trace " + path + ": " + std::strerror(error));
}

bool CCallRecord::Report(const char* program) const {
  m_failures.Report(program);
  for (const std::string& lost : m_lostOutputs) Tell(program, lost);
  return m_failures.Any() || !m_lostOutputs.empty();
}

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Printed(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The size plus one lets vsnprintf put its terminator where the string keeps its own; with the
  // bare size the last character would be cut.
  if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  return text;
}

std::string Quoted(const char* text) {
  return text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
}

}  // namespace kalvor
