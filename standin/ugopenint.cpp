// The stand-in host's libugopenint: the user interface and the display.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/uf.h"
#include "hostkit/host_os.h"
#include "standin/export.h"
#include "standin/host_state.h"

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
  PrintText(stdout, "[status] " + std::string(message) + "\n", TextEncoding::kHost);
  std::fflush(stdout);
  TraceLine(Standin().trace, "UF_UI_set_status %s -> 0", Quoted(message).c_str());
  return 0;
}

STANDIN_API int UF_UI_create_filebox(const char* prompt, const char* title, char* filter,
                                     const char* default_name, char* file_name, int* response) {
  const int code = Standin().callCode;
  const bool filterTailZero =
      AllZero(filter + std::strlen(filter), kFilterSize - std::strlen(filter));
  const bool nameCleared = AllZero(file_name, kMaxFileName + 1);
  // Answered even when the call reports a failure, so that the run goes on.
  const std::string answer = AnswerFileBox(Standin().fileBox, prompt, title);
  std::memcpy(file_name, answer.c_str(), answer.size() + 1);
  *response = answer.empty() ? 2 : 1;
  TraceLine(Standin().trace,
            "UF_UI_create_filebox prompt=%s title=%s filter=%s filter_tail=%s default=%s "
            "name_buffer=%s -> %d name=%s",
            Quoted(prompt).c_str(), Quoted(title).c_str(), Quoted(filter).c_str(),
            filterTailZero ? "zero" : "dirty", Quoted(default_name).c_str(),
            nameCleared ? "zero" : "dirty", code, Quoted(file_name).c_str());
  return Answer(__func__, code);
}

STANDIN_API int UF_VIEW_zoom_view(tag_t view, double scale) {
  const long long start = NowUs();
  const int code = Standin().callCode;
  const long long spent = SpendCallTime("zoom", start);
  TraceLine(Standin().trace, "UF_VIEW_zoom_view view=%u scale=%g -> %d spent_us=%lld", view, scale,
            code, spent);
  return Answer(__func__, code);
}

STANDIN_API int UF_VIEW_rotate_view(tag_t view, double axis[3], double angle, int steps) {
  const long long start = NowUs();
  const int code = Standin().callCode;
  const long long spent = SpendCallTime("rotate", start);
  TraceLine(Standin().trace,
            "UF_VIEW_rotate_view view=%u axis=%g,%g,%g angle=%g steps=%d -> %d spent_us=%lld", view,
            axis[0], axis[1], axis[2], angle, steps, code, spent);
  return Answer(__func__, code);
}

STANDIN_API int UF_DISP_regenerate_display(void) {
  const long long start = NowUs();
  const int code = Standin().callCode;
  const long long spent = SpendCallTime("regenerate", start);
  TraceLine(Standin().trace, "UF_DISP_regenerate_display -> %d spent_us=%lld", code, spent);
  return Answer(__func__, code);
}
