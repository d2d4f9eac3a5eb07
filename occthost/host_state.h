// The real host's state, shared by its two API libraries and its program.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "hostkit/host_kit.h"
#include "occthost/occt_session.h"

struct OcctHostState {
  COcctSession session;
  int width = 1024;
  int height = 768;
  // The swap interval asked of the driver: 0, or 1 with --vsync.
  int swapInterval = 0;
  FileBoxAnswer fileBox;
  // Where a PNG of the view goes after each host operation; empty for none.
  std::string snapshotDir;
  int snapshots = 0;
  std::FILE* trace = nullptr;
  // The text of each failure code that was returned.
  std::map<int, std::string> failures;
};

OcctHostState& OcctHost();

// Failure codes of the host API.
enum OcctHostCode {
  kOk = 0,
  kNoDisplay = 101,
  kNotInitialized = 102,
  kUnreadableFile = 103,
  kBadArgument = 104,
};

// Records the text of a failure and returns its code.
int Fail(int code, const std::string& text);

// A PNG of the view after the named operation, when snapshots are asked for.
void SnapshotAfter(const char* operation);
