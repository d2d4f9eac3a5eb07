// The stand-in host's state, shared by its two API libraries and its
// program: what each call should return and spend, and its record.
#pragma once

#include <map>
#include <string>

#include "hostkit/call_record.h"
#include "hostkit/host_kit.h"
#include "standin/export.h"

namespace kalvor {

struct StandinState {
  int initializeCode = 0;
  int terminateCode = 0;
  // Returned by every call between initialization and termination.
  int callCode = 0;
  // Texts of UF_get_fail_message; a code without one leaves the buffer alone.
  std::map<int, std::string> messages;
  // Milliseconds each timed call spends, by its operation's short name.
  std::map<std::string, int> spendMs;
  FileBoxAnswer fileBox;
  int displayMode = 1;
  CCallRecord calls;
};

STANDIN_SHARED StandinState& Standin();

// Spends at least the configured time of the call's operation, counted
// from the call's start.
STANDIN_SHARED void SpendCallTime(const CHostCall& call);

// A call between initialization and termination that returns the call code
// and takes its time, and does nothing else.
STANDIN_SHARED int TimedCall(const char* name, const std::string& arguments);

}  // namespace kalvor
