// The real host's libugopenint: the user interface and the display.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/uf.h"
#include "occthost/host_state.h"
#include "text/cp1251.h"

extern "C" int UF_UI_set_status(const char* message) {
  std::printf("[status] %s\n", kalvor::Cp1251ToUtf8(message).c_str());
  std::fflush(stdout);
  TraceLine(OcctHost().trace, "UF_UI_set_status %s -> 0", Quoted(message).c_str());
  return kOk;
}

extern "C" int UF_UI_create_filebox(const char* prompt, const char* title, char* filter,
                                    const char* default_name, char* file_name, int* response) {
  const std::string answer = AnswerFileBox(OcctHost().fileBox, prompt, title);
  std::memcpy(file_name, answer.c_str(), answer.size() + 1);
  *response = answer.empty() ? 2 : 1;
  TraceLine(OcctHost().trace, "UF_UI_create_filebox filter=%s default=%s -> 0 name=%s",
            Quoted(filter).c_str(), Quoted(default_name).c_str(), Quoted(file_name).c_str());
  return kOk;
}

extern "C" int UF_VIEW_zoom_view(tag_t view, double scale) {
  OcctHostState& host = OcctHost();
  const long long start = NowUs();
  const long long frames = host.session.FramesRendered();
  const bool valid = view == 0 && scale > 0.0;
  if (valid) host.session.Zoom(scale);
  const long long spent = NowUs() - start;
  const int code =
      valid ? kOk : Fail(__func__, kBadArgument, "Unknown view or a scale not above zero");
  TraceLine(host.trace, "UF_VIEW_zoom_view view=%u scale=%g -> %d frames=%lld spent_us=%lld", view,
            scale, code, host.session.FramesRendered() - frames, spent);
  ReportProgress("UF_VIEW_zoom_view", spent, host.session.FramesRendered() - frames);
  SnapshotAfter("zoom");
  return code;
}

extern "C" int UF_VIEW_rotate_view(tag_t view, double axis[3], double angle, int steps) {
  OcctHostState& host = OcctHost();
  const long long start = NowUs();
  const long long frames = host.session.FramesRendered();
  const bool valid = view == 0 && host.session.Rotate(axis, angle, steps, [steps](int step) {
    // The last step's picture is the one taken after the call.
    if (step < steps) SnapshotDuringRotation(step);
  });
  const long long spent = NowUs() - start;
  const int code = valid ? kOk : Fail(__func__, kBadArgument, "Unknown view or a zero axis");
  TraceLine(host.trace,
            "UF_VIEW_rotate_view view=%u axis=%g,%g,%g angle=%g steps=%d -> %d frames=%lld "
            "spent_us=%lld",
            view, axis[0], axis[1], axis[2], angle, steps, code,
            host.session.FramesRendered() - frames, spent);
  ReportProgress("UF_VIEW_rotate_view", spent, host.session.FramesRendered() - frames);
  SnapshotAfter("rotate");
  return code;
}

extern "C" int UF_DISP_regenerate_display(void) {
  OcctHostState& host = OcctHost();
  const long long start = NowUs();
  const long long frames = host.session.FramesRendered();
  host.session.Regenerate();
  const long long spent = NowUs() - start;
  TraceLine(host.trace, "UF_DISP_regenerate_display -> 0 frames=%lld spent_us=%lld",
            host.session.FramesRendered() - frames, spent);
  ReportProgress("UF_DISP_regenerate_display", spent, host.session.FramesRendered() - frames);
  SnapshotAfter("regenerate");
  return kOk;
}
