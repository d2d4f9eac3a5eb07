// The stand-in host's libugopenint: the user interface and the display.
#include <cstring>
#include <string>

#include "host/uf.h"
#include "standin/export.h"
#include "standin/host_state.h"

using kalvor::CHostCall;
using kalvor::Printed;
using kalvor::Quoted;
using kalvor::Standin;
using kalvor::TimedCall;

namespace {

const size_t kFilterSize = 132;

bool AllZero(const char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != '\0') return false;
  }
  return true;
}

}  // namespace

STANDIN_API int UF_UI_set_status(const char* message) {
  return Standin().calls.Run(__func__, Quoted(message),
                             [&](CHostCall&) { kalvor::ShowStatus(message); });
}

STANDIN_API int UF_UI_create_filebox(const char* prompt, const char* title, char* filter,
                                     const char* default_name, char* file_name, int* response) {
  // The tail starts at the terminator and runs to the buffer's end: a filter of 5 characters has
  // bytes 5 to 131 checked, 127 in all. The text must end within the buffer, as the subtraction is
  // unsigned.
  const bool filterTailZero =
      AllZero(filter + std::strlen(filter), kFilterSize - std::strlen(filter));
  // Both buffers are examined before the call runs, because the answer is later copied over
  // file_name.
  const bool nameCleared = AllZero(file_name, kalvor::kMaxFileName + 1);
  const std::string arguments =
      Printed("prompt=%s title=%s filter=%s filter_tail=%s default=%s name_buffer=%s",
              Quoted(prompt).c_str(), Quoted(title).c_str(), Quoted(filter).c_str(),
              filterTailZero ? "zero" : "dirty", Quoted(default_name).c_str(),
              nameCleared ? "zero" : "dirty");
  return Standin().calls.Run(__func__, arguments, [&](CHostCall& call) {
    call.code = Standin().callCode;
    // Answered even when the call reports a failure, so that the run goes on.
    const std::string answer = AnswerFileBox(Standin().fileBox, prompt, title);
    // The extra byte is the terminator, so an empty answer still leaves file_name a valid empty
    // string.
    std::memcpy(file_name, answer.c_str(), answer.size() + 1);
    *response = answer.empty() ? 2 : 1;
    // Quotes the caller's buffer rather than the answer, so it must follow the copy.
    call.results = " name=" + Quoted(file_name);
  });
}

STANDIN_API int UF_VIEW_zoom_view(tag_t view, double scale) {
  return TimedCall(__func__, Printed("view=%u scale=%g", view, scale));
}

// Reads three components through axis, which must not be null.
STANDIN_API int UF_VIEW_rotate_view(tag_t view, double axis[3], double angle, int steps) {
  return TimedCall(__func__, Printed("view=%u axis=%g,%g,%g angle=%g steps=%d", view, axis[0],
                                     axis[1], axis[2], angle, steps));
}

STANDIN_API int UF_DISP_regenerate_display(void) { return TimedCall(__func__, ""); }
