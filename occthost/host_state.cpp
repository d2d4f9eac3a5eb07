#include "occthost/host_state.h"

namespace {

const char kProgram[] = "kalvor-occt-host";

// A PNG of the view, numbered in the order taken and named for operation.
void SnapshotNamed(const char* operation) {
  OcctHostState& host = OcctHost();
  if (host.snapshotDir.empty() || !host.session.IsReady()) return;
  char name[64];
  std::snprintf(name, sizeof name, "/%03d-%s.png", ++host.snapshots, operation);
  if (!host.session.Snapshot(host.snapshotDir + name)) {
    std::fprintf(stderr, "kalvor-occt-host: cannot write the snapshot %s%s\n",
                 host.snapshotDir.c_str(), name);
  }
}

}  // namespace

OcctHostState& OcctHost() {
  static OcctHostState state;
  return state;
}

int Fail(const char* call, int code, const std::string& text) {
  OcctHost().failures[code] = text;
  OcctHost().failedCalls.Note(call, code, text);
  return code;
}

void SnapshotAfter(const char* operation) { SnapshotNamed(operation); }

void SnapshotDuringRotation(int step) {
  if (OcctHost().snapshotStep <= 0 || step % OcctHost().snapshotStep != 0) return;
  char operation[32];
  std::snprintf(operation, sizeof operation, "rotate-step%03d", step);
  SnapshotNamed(operation);
}

void ReportGraphics() {
  OcctHostState& host = OcctHost();
  const GraphicsInfo& graphics = host.session.Graphics();
  const SwapIntervalGrant& swap = graphics.swap;
  std::fprintf(stderr, "%s: OpenGL renderer %s; vendor %s; version %s\n", kProgram,
               graphics.renderer.c_str(), graphics.vendor.c_str(), graphics.version.c_str());
  std::fprintf(stderr, "%s: window %dx%d, visual %s\n", kProgram, graphics.width, graphics.height,
               graphics.visual.c_str());
  if (swap.granted >= 0) {
    std::fprintf(stderr, "%s: swap interval %d asked, %d granted (%s)\n", kProgram, swap.requested,
                 swap.granted, swap.extension.c_str());
  } else {
    std::fprintf(stderr,
                 "%s: swap interval %d asked, granted unknown (the display has neither "
                 "GLX_EXT_swap_control nor GLX_MESA_swap_control)\n",
                 kProgram, swap.requested);
  }
  TraceLine(host.trace,
            "graphics renderer=%s vendor=%s version=%s window=%dx%d visual=%s swap_interval=%d "
            "swap_granted=%d swap_extension=%s",
            Quoted(graphics.renderer.c_str()).c_str(), Quoted(graphics.vendor.c_str()).c_str(),
            Quoted(graphics.version.c_str()).c_str(), graphics.width, graphics.height,
            Quoted(graphics.visual.c_str()).c_str(), swap.requested, swap.granted,
            Quoted(swap.extension.c_str()).c_str());
}

void ReportModel() {
  OcctHostState& host = OcctHost();
  const long long triangles = host.session.TriangleCount();
  std::fprintf(stderr, "%s: model %d instances, %lld triangles\n", kProgram,
               host.session.InstanceCount(), triangles);
  TraceLine(host.trace, "model instances=%d triangles=%lld", host.session.InstanceCount(),
            triangles);
}

void ReportProgress(const char* call, long long spentUs, long long frames) {
  OcctHostState& host = OcctHost();
  if (!host.progress) return;
  const long long start = NowUs();
  const double seconds = spentUs / 1e6;
  if (frames > 1 && spentUs > 0) {
    std::fprintf(stderr, "%s: %s %.3f s, %.1f fps\n", kProgram, call, seconds, frames / seconds);
  } else {
    std::fprintf(stderr, "%s: %s %.3f s\n", kProgram, call, seconds);
  }
  ++host.progressLines;
  host.progressUs += NowUs() - start;
}

void TraceProgressCost() {
  OcctHostState& host = OcctHost();
  if (host.progressLines == 0) return;
  TraceLine(host.trace, "progress lines=%d spent_us=%lld", host.progressLines, host.progressUs);
}
