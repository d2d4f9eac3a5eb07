// The real host's libugopenint: the user interface and the display.
#include <cstring>
#include <string>

#include "host/uf.h"
#include "occthost/host_state.h"

using kalvor::CHostCall;
using kalvor::OcctHost;
using kalvor::Printed;
using kalvor::Quoted;

extern "C" int UF_UI_set_status(const char* message) {
  return OcctHost().calls.Run(__func__, Quoted(message),
                              [&](CHostCall&) { kalvor::ShowStatus(message); });
}

extern "C" int UF_UI_create_filebox(const char* prompt, const char* title, char* filter,
                                    const char* default_name, char* file_name, int* response) {
  // Printed takes C strings here; the quoted temporaries live until the end of this statement,
  // long enough for it to build the text.
  const std::string arguments =
      Printed("filter=%s default=%s", Quoted(filter).c_str(), Quoted(default_name).c_str());
  return OcctHost().calls.Run(__func__, arguments, [&](CHostCall& call) {
    const std::string answer = AnswerFileBox(OcctHost().fileBox, prompt, title);
    // Copies the closing NUL as well, so an empty answer leaves an empty name, which goes with
    // response 2; a chosen name goes with response 1.
    std::memcpy(file_name, answer.c_str(), answer.size() + 1);
    *response = answer.empty() ? 2 : 1;
    call.results = " name=" + Quoted(file_name);
  });
}

extern "C" int UF_VIEW_zoom_view(tag_t view, double scale) {
  return OcctHost().calls.Run(__func__, Printed("view=%u scale=%g", view, scale),
                              [&](CHostCall& call) {
                                // Written as a negated comparison so that NaN is refused along
                                // with zero and negative scales; scale <= 0.0 would let it
                                // through.
                                if (view != 0 || !(scale > 0.0)) {
                                  call.code = kalvor::kBadArgument;
                                  call.failure = "Unknown view or a scale not above zero";
                                  return;
                                }
                                OcctHost().session.Zoom(scale);
                              });
}

// The axis is read for the traced arguments before the view is checked, so it must point at three
// numbers even when the call is going to be refused.
extern "C" int UF_VIEW_rotate_view(tag_t view, double axis[3], double angle, int steps) {
  const std::string arguments = Printed("view=%u axis=%g,%g,%g angle=%g steps=%d", view, axis[0],
                                        axis[1], axis[2], angle, steps);
  return OcctHost().calls.Run(__func__, arguments, [&](CHostCall& call) {
    // A wrong view stops the evaluation before the session turns anything. With 360 steps, the
    // callback passes steps below 360 on for a snapshot and skips step 360.
    const bool valid =
        view == 0 && OcctHost().session.Rotate(axis, angle, steps, [steps](int step) {
          // The last step's picture is the one taken after the call.
          if (step < steps) kalvor::SnapshotDuringRotation(step);
        });
    if (!valid) {
      // A wrong view and a turn the session refuses end in the same code and message.
      call.code = kalvor::kBadArgument;
      call.failure = "Unknown view or a zero axis";
    }
  });
}

extern "C" int UF_DISP_regenerate_display(void) {
  return OcctHost().calls.Run(__func__, "", [](CHostCall&) { OcctHost().session.Regenerate(); });
}
