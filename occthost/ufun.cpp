// The real host's libufun: the API frame, parts and visualization.
#include <cstring>

#include "host/uf.h"
#include "occthost/host_state.h"

extern "C" int UF_initialize(void) {
  OcctHostState& host = OcctHost();
  std::string error;
  const int code = host.session.Initialize(host.width, host.height, host.swapInterval, &error)
                       ? kOk
                       : Fail(__func__, kNoDisplay, error);
  TraceLine(host.trace, "UF_initialize -> %d", code);
  if (code == kOk) ReportGraphics();
  return code;
}

extern "C" int UF_terminate(void) {
  OcctHost().session.Terminate();
  TraceLine(OcctHost().trace, "UF_terminate -> 0");
  TraceProgressCost();
  return kOk;
}

extern "C" int UF_get_fail_message(int code, char message[133]) {
  const auto found = OcctHost().failures.find(code);
  const std::string text =
      found != OcctHost().failures.end() ? found->second : "Unknown failure code";
  std::strncpy(message, text.c_str(), 132);
  message[132] = '\0';
  TraceLine(OcctHost().trace, "UF_get_fail_message code=%d -> 0 %s", code, Quoted(message).c_str());
  return kOk;
}

extern "C" int UF_PART_open(const char* name, tag_t* part, UF_PART_load_status_t* status) {
  OcctHostState& host = OcctHost();
  const long long start = NowUs();
  std::string error;
  const bool opened = host.session.Open(name, &error);
  const long long spent = NowUs() - start;
  const int code = opened ? kOk : Fail(__func__, kUnreadableFile, error);
  *part = opened ? 1 : 0;
  status->failed = opened ? 0 : 1;
  status->n_parts = host.session.InstanceCount();
  TraceLine(host.trace, "UF_PART_open name=%s -> %d instances=%d spent_us=%lld",
            Quoted(name).c_str(), code, host.session.InstanceCount(), spent);
  if (opened) ReportModel();
  ReportProgress("UF_PART_open", spent, 0);
  SnapshotAfter("open");
  return code;
}

extern "C" int UF_VIEW_ask_visualization(tag_t view, UF_VIEW_visualization_t* visualization) {
  OcctHostState& host = OcctHost();
  if (view != 0) return Fail(__func__, kBadArgument, "No view has this tag");
  visualization->display_mode = host.session.DisplayMode();
  TraceLine(host.trace, "UF_VIEW_ask_visualization view=%u -> 0 display_mode=%d", view,
            visualization->display_mode);
  return kOk;
}

extern "C" int UF_VIEW_set_visualization(tag_t view, UF_VIEW_visualization_t* visualization) {
  OcctHostState& host = OcctHost();
  const int mode = visualization->display_mode;
  const long long start = NowUs();
  const long long frames = host.session.FramesRendered();
  const bool known = view == 0 && host.session.SetDisplayMode(mode);
  const long long spent = NowUs() - start;
  const int code = known ? kOk : Fail(__func__, kBadArgument, "Unknown view or display mode");
  TraceLine(host.trace,
            "UF_VIEW_set_visualization view=%u display_mode=%d -> %d frames=%lld spent_us=%lld",
            view, mode, code, host.session.FramesRendered() - frames, spent);
  ReportProgress("UF_VIEW_set_visualization", spent, host.session.FramesRendered() - frames);
  SnapshotAfter("visualization");
  return code;
}
