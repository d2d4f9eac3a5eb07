// The real host's state, shared by its two API libraries and its program.
#pragma once

#include <string>

#include "hostkit/call_record.h"
#include "hostkit/host_kit.h"
#include "occthost/occt_session.h"

namespace kalvor {

struct OcctHostState {
  COcctSession session;
  int width = 1024;
  int height = 768;
  // The swap interval asked of the driver: 0, or 1 with --vsync.
  int swapInterval = 0;
  FileBoxAnswer fileBox;
  // Where a PNG of the view goes after each host operation; empty for none.
  // Made once the command line is checked.
  std::string snapshotDir;
  int snapshots = 0;
  // During a rotation also one every so many steps; 0 for none.
  int snapshotStep = 0;
  // One line per host call on standard error: on when it is a terminal.
  bool progress = false;
  // What the progress lines cost, inside the calls they follow.
  int progressLines = 0;
  long long progressUs = 0;
  CCallRecord calls;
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

// Hooks the snapshots and the progress lines into every timed call, with
// the frame count of the view.
void HookTimedCalls();

// A PNG after the step of a rotation, when it is a multiple of snapshotStep.
void SnapshotDuringRotation(int step);

// The header users compare machines by, on standard error and in the
// trace: the renderer, the window and the swap interval once the view is
// made; the model's instances and triangles once it is open.
void ReportGraphics();
void ReportModel();

// The cost of the progress lines, into the trace, when there were any.
void TraceProgressCost();

}  // namespace kalvor
