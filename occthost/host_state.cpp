#include "occthost/host_state.h"

OcctHostState& OcctHost() {
  static OcctHostState state;
  return state;
}

int Fail(const char* call, int code, const std::string& text) {
  OcctHost().failures[code] = text;
  OcctHost().failedCalls.Note(call, code, text);
  return code;
}

void SnapshotAfter(const char* operation) {
  OcctHostState& host = OcctHost();
  if (host.snapshotDir.empty() || !host.session.IsReady()) return;
  char name[64];
  std::snprintf(name, sizeof name, "/%03d-%s.png", ++host.snapshots, operation);
  if (!host.session.Snapshot(host.snapshotDir + name)) {
    std::fprintf(stderr, "kalvor-occt-host: cannot write the snapshot %s%s\n",
                 host.snapshotDir.c_str(), name);
  }
}
