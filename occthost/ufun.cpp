// The real host's libufun: the API frame, parts and visualization.
#include <cstring>

#include "host/uf.h"
#include "occthost/host_state.h"

using kalvor::CHostCall;
using kalvor::OcctHost;
using kalvor::Printed;

extern "C" int UF_initialize(void) {
  return OcctHost().calls.Run(__func__, "", [](CHostCall& call) {
    kalvor::OcctHostState& host = OcctHost();
    // The session writes its message straight into the call's failure text. Graphics are reported
    // only once the session is up.
    if (!host.session.Initialize(host.width, host.height, host.swapInterval, &call.failure)) {
      call.code = kalvor::kNoDisplay;
      return;
    }
    kalvor::ReportGraphics();
  });
}

extern "C" int UF_terminate(void) {
  // The code is kept so that the progress cost can be traced after the call has finished, outside
  // its own run.
  const int code =
      OcctHost().calls.Run(__func__, "", [](CHostCall&) { OcctHost().session.Terminate(); });
  kalvor::TraceProgressCost();
  return code;
}

extern "C" int UF_get_fail_message(int code, char message[133]) {
  return OcctHost().calls.Run(__func__, Printed("code=%d", code), [&](CHostCall& call) {
    const std::string text = OcctHost().calls.Failures().TextOf(code);
    std::strncpy(message, text.empty() ? "Unknown failure code" : text.c_str(), 132);
    // strncpy adds no NUL when the text fills all 132 characters. A text of 200 characters keeps
    // its first 132, and index 132, the last of the buffer, ends it.
    message[132] = '\0';
    call.results = " " + kalvor::Quoted(message);
  });
}

// Fills the tag, the load status and the traced instance count on failure too, so a caller sees
// tag 0 and failed 1 beside the returned code. The model is reported only when it opened.
extern "C" int UF_PART_open(const char* name, tag_t* part, UF_PART_load_status_t* status) {
  kalvor::OcctHostState& host = OcctHost();
  return host.calls.Run(__func__, "name=" + kalvor::Quoted(name), [&](CHostCall& call) {
    const bool opened = host.session.Open(name, &call.failure);
    if (!opened) call.code = kalvor::kUnreadableFile;
    *part = opened ? 1 : 0;
    status->failed = opened ? 0 : 1;
    status->n_parts = host.session.InstanceCount();
    call.results = Printed(" instances=%d", host.session.InstanceCount());
    if (opened) kalvor::ReportModel();
  });
}

extern "C" int UF_VIEW_ask_visualization(tag_t view, UF_VIEW_visualization_t* visualization) {
  return OcctHost().calls.Run(__func__, Printed("view=%u", view), [&](CHostCall& call) {
    // Tag 0 is the one view accepted; for another tag the caller's structure is left untouched.
    if (view != 0) {
      call.code = kalvor::kBadArgument;
      call.failure = "No view has this tag";
      return;
    }
    visualization->display_mode = OcctHost().session.DisplayMode();
    call.results = Printed(" display_mode=%d", visualization->display_mode);
  });
}

extern "C" int UF_VIEW_set_visualization(tag_t view, UF_VIEW_visualization_t* visualization) {
  // Read before the call is run, because the traced arguments include it.
  const int mode = visualization->display_mode;
  return OcctHost().calls.Run(__func__, Printed("view=%u display_mode=%d", view, mode),
                              [&](CHostCall& call) {
                                // The view is tested first, so a wrong tag never changes the
                                // session's display mode.
                                if (view != 0 || !OcctHost().session.SetDisplayMode(mode)) {
                                  call.code = kalvor::kBadArgument;
                                  call.failure = "Unknown view or display mode";
                                }
                              });
}
