// The stand-in host's state, shared by its two API libraries and its
// program: what each call should return and spend, and the trace it writes.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "standin/export.h"

struct StandinState {
  int initializeCode = 0;
  int terminateCode = 0;
  // Returned by every call between initialization and termination.
  int callCode = 0;
  // Texts of UF_get_fail_message; a code without one leaves the buffer alone.
  std::map<int, std::string> messages;
  // Milliseconds each call spends, by its short name (open, zoom, rotate,
  // visualize, regenerate).
  std::map<std::string, int> spendMs;
  // The file box's answer; none given means a prompt on a terminal, or
  // cancel without one.
  bool fileAnswered = false;
  std::string fileAnswer;
  int displayMode = 1;
  std::FILE* trace = nullptr;
};

STANDIN_SHARED StandinState& Standin();

// Appends one line to the trace, when there is one.
STANDIN_SHARED void Trace(const char* format, ...)
#if defined(__GNUC__) && !defined(__MINGW32__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Spends the configured time of the named call, returns the microseconds
// really spent since start.
STANDIN_SHARED long long SpendCallTime(const char* name, long long startUs);
STANDIN_SHARED long long NowUs();

// Text as it travels in the trace: the bytes as given, or null.
STANDIN_SHARED std::string Quoted(const char* text);
