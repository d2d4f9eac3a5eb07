/*
 * Keeps the host's one state object and turns host calls into pictures, progress lines and trace
 * lines. HookTimedCalls gives the call record the functions for this; snapshots taken during a
 * rotation go the same way as those of the hook and share their numbering. The graphics and model
 * reports write the same facts twice, for the reader on standard error and as key=value fields in
 * the trace. Progress lines add up their own cost, so that it can be told apart from the calls.
 */
#include "occthost/host_state.h"

#include <cstdio>
#include <filesystem>

#include "hostkit/host_os.h"
#include "hostkit/messages.h"

namespace kalvor {

namespace {

const char kProgram[] = "kalvor-occt-host";

// True when the file at path is a whole PNG: it ends with the image's end.
bool IsWholePng(const std::string& path) {
  static const unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  unsigned char tail[sizeof kEnd] = {};
  // A file shorter than the tail fails the seek and so counts as not whole.
  const bool read = std::fseek(file, -static_cast<long>(sizeof tail), SEEK_END) == 0 &&
                    std::fread(tail, 1, sizeof tail, file) == sizeof tail;
  std::fclose(file);
  return read && std::equal(tail, tail + sizeof tail, kEnd);
}

// A PNG of the view, numbered in the order taken and named for operation;
// one that is not written whole is a lost output.
void SnapshotNamed(const char* operation) {
  OcctHostState& host = OcctHost();
  if (host.snapshotDir.empty() || !host.session.IsReady()) return;
  char name[64];
  // The number advances before the picture is written, so a failed one keeps its number: if 002 is
  // lost, the next is still 003.
  std::snprintf(name, sizeof name, "/%03d-%s.png", ++host.snapshots, operation);
  const std::string path = host.snapshotDir + name;
  bool written = false;
  // Success from Snapshot is not enough: the file is read back, so a picture cut short is also
  // noted as lost.
  WithFileSizeSignalHeld([&] { written = host.session.Snapshot(path) && IsWholePng(path); });
  if (!written) host.calls.NoteLostOutput("cannot write the snapshot " + path);
}

// With progress on, one line for a host call that returned after spentUs:
// its name and seconds, and the frame rate when it rendered several frames.
void ReportProgress(const char* call, long long spentUs, long long frames) {
  OcctHostState& host = OcctHost();
  if (!host.progress) return;
  // The clock starts before the text is built, so the cost covers formatting as well as writing.
  const long long start = NowNs();
  const double seconds = spentUs / 1e6;
  // 50 frames in 2500000 us print as "2.500 s, 20.0 fps". The test of spentUs keeps a zero time
  // out of the division.
  Tell(kProgram, frames > 1 && spentUs > 0
                     ? Printed("%s %.3f s, %.1f fps", call, seconds, frames / seconds)
                     : Printed("%s %.3f s", call, seconds));
  ++host.progressLines;
  host.progressUs += (NowNs() - start) / 1000;
}

}  // namespace

OcctHostState& OcctHost() {
  // Made on the first call and kept until the process exits, so references and pointers to it stay
  // valid throughout the run.
  static OcctHostState state;
  return state;
}

void HookTimedCalls() {
  HostCallHooks hooks;
  hooks.frames = [] { return OcctHost().session.FramesRendered(); };
  hooks.progress = ReportProgress;
  hooks.snapshot = SnapshotNamed;
  OcctHost().calls.SetHooks(hooks);
}

void SnapshotDuringRotation(int step) {
  // The test for 0 must come first, as the remainder would divide by it. With snapshotStep 5, a
  // turn of 12 steps gives pictures after steps 5 and 10.
  if (OcctHost().snapshotStep <= 0 || step % OcctHost().snapshotStep != 0) return;
  char operation[32];
  std::snprintf(operation, sizeof operation, "rotate-step%03d", step);
  SnapshotNamed(operation);
}

void ReportGraphics() {
  OcctHostState& host = OcctHost();
  const GraphicsInfo& graphics = host.session.Graphics();
  const SwapIntervalGrant& swap = graphics.swap;
  Tell(kProgram, "OpenGL renderer " + graphics.renderer + "; vendor " + graphics.vendor +
                     "; version " + graphics.version);
  Tell(kProgram, Printed("window %dx%d, visual %s", graphics.width, graphics.height,
                         graphics.visual.c_str()));
  // 0 is a real answer, frames not held back; only a negative value means unknown.
  if (swap.granted >= 0) {
    Tell(kProgram, Printed("swap interval %d asked, %d granted (%s)", swap.requested, swap.granted,
                           swap.extension.c_str()));
  } else {
    Tell(kProgram, Printed("swap interval %d asked, granted unknown (the display has neither "
                           "GLX_EXT_swap_control nor GLX_MESA_swap_control)",
                           swap.requested));
  }
  // Written in both cases; an unknown grant appears as swap_granted=-1 with an empty extension.
  host.calls.Trace(
      Printed("graphics renderer=%s vendor=%s version=%s window=%dx%d visual=%s swap_interval=%d "
              "swap_granted=%d swap_extension=%s",
              Quoted(graphics.renderer.c_str()).c_str(), Quoted(graphics.vendor.c_str()).c_str(),
              Quoted(graphics.version.c_str()).c_str(), graphics.width, graphics.height,
              Quoted(graphics.visual.c_str()).c_str(), swap.requested, swap.granted,
              Quoted(swap.extension.c_str()).c_str()));
}

void ReportModel() {
  OcctHostState& host = OcctHost();
  // Triangles count per instance: a part of 100 triangles used three times adds 300.
  const long long triangles = host.session.TriangleCount();
  Tell(kProgram,
       Printed("model %d instances, %lld triangles", host.session.InstanceCount(), triangles));
  host.calls.Trace(
      Printed("model instances=%d triangles=%lld", host.session.InstanceCount(), triangles));
}

void TraceProgressCost() {
  OcctHostState& host = OcctHost();
  if (host.progressLines == 0) return;
  host.calls.Trace(Printed("progress lines=%d spent_us=%lld", host.progressLines, host.progressUs));
}

}  // namespace kalvor
