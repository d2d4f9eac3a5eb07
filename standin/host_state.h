// The stand-in host's state, shared by its two API libraries and its
// program: what each call should return and spend, and the trace it writes.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "hostkit/host_kit.h"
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
  FileBoxAnswer fileBox;
  int displayMode = 1;
  std::FILE* trace = nullptr;
  CFailedCalls failedCalls;
};

STANDIN_SHARED StandinState& Standin();

// Notes code as a failure of call unless it is 0; returns it.
STANDIN_SHARED int Answer(const char* call, int code);

// Spends at least the configured time of the named call, counted from
// startUs on the steady clock; returns the microseconds really spent.
STANDIN_SHARED long long SpendCallTime(const char* name, long long startUs);
