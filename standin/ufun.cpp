// The stand-in host's libufun: the API frame, parts and visualization.
#include <cstring>

#include "host/uf.h"
#include "standin/export.h"
#include "standin/host_state.h"

using kalvor::CHostCall;
using kalvor::Printed;
using kalvor::Standin;

// Returns its own configured code, not the general call code, so a failed start can be tried
// alone. The name is taken outside the lambda, where __func__ would name the lambda's own
// operator.
STANDIN_API int UF_initialize(void) {
  return Standin().calls.Run(__func__, "",
                             [](CHostCall& call) { call.code = Standin().initializeCode; });
}

STANDIN_API int UF_terminate(void) {
  return Standin().calls.Run(__func__, "",
                             [](CHostCall& call) { call.code = Standin().terminateCode; });
}

STANDIN_API int UF_get_fail_message(int code, char message[133]) {
  // The call code plays no part here, so texts can still be fetched while the other calls fail. A
  // code without a text returns 1.
  return Standin().calls.Run(__func__, Printed("code=%d", code), [&](CHostCall& call) {
    const auto found = Standin().messages.find(code);
    if (found == Standin().messages.end()) {
      call.code = 1;
      call.results = " (no message)";
      return;
    }
    std::strncpy(message, found->second.c_str(), 132);
    // strncpy adds no terminator when the text has 132 characters or more, so the last of the 133
    // bytes is set here.
    message[132] = '\0';
    call.results = " " + kalvor::Quoted(message);
  });
}

STANDIN_API int UF_PART_open(const char* name, tag_t* part, UF_PART_load_status_t* status) {
  // A host that fills neither output: the caller must not rely on them.
  (void)part;
  (void)status;
  return kalvor::TimedCall(__func__, "name=" + kalvor::Quoted(name));
}

STANDIN_API int UF_VIEW_ask_visualization(tag_t view, UF_VIEW_visualization_t* visualization) {
  return Standin().calls.Run(__func__, Printed("view=%u", view), [&](CHostCall& call) {
    call.code = Standin().callCode;
    // Only the display mode is written, and only on success.
    if (call.code == 0) visualization->display_mode = Standin().displayMode;
    call.results = Printed(" display_mode=%d", Standin().displayMode);
  });
}

STANDIN_API int UF_VIEW_set_visualization(tag_t view, UF_VIEW_visualization_t* visualization) {
  // Read before the call is run because the recorded arguments include it.
  const int mode = visualization->display_mode;
  return Standin().calls.Run(__func__, Printed("view=%u display_mode=%d", view, mode),
                             [&](CHostCall& call) {
                               call.code = Standin().callCode;
                               // A failing call keeps the old mode, and a later ask reports that
                               // one.
                               if (call.code == 0) Standin().displayMode = mode;
                               // Runs inside the recorded call, so the time spent counts as part
                               // of it.
                               SpendCallTime(call);
                             });
}
