// The stand-in host's libugopenint: the user interface and the display.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/uf.h"
#include "platform/cp1251.h"
#include "standin/export.h"
#include "standin/host_os.h"
#include "standin/host_state.h"

namespace {

const size_t kFileNameSize = 255;
const size_t kFilterSize = 132;

bool AllZero(const char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != '\0') return false;
  }
  return true;
}

// The file box's answer: from the command line, else asked at a terminal,
// else nothing chosen.
std::string AskFileName(const char* prompt, const char* title) {
  if (Standin().fileAnswered) return Standin().fileAnswer;
  if (!StdinIsTerminal()) return std::string();
  std::printf("%s\n%s: ", Cp1251ToUtf8(title).c_str(), Cp1251ToUtf8(prompt).c_str());
  std::fflush(stdout);
  char line[1024];
  if (std::fgets(line, sizeof line, stdin) == nullptr) return std::string();
  std::string answer(line);
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  return answer.size() < kFileNameSize ? answer : std::string();
}

}  // namespace

STANDIN_API int UF_UI_set_status(const char* message) {
  std::printf("[status] %s\n", message);
  std::fflush(stdout);
  Trace("UF_UI_set_status %s -> 0", Quoted(message).c_str());
  return 0;
}

STANDIN_API int UF_UI_create_filebox(const char* prompt, const char* title, char* filter,
                                     const char* default_name, char* file_name,
                                     int* response) {
  const int code = Standin().callCode;
  const bool filterTailZero =
      AllZero(filter + std::strlen(filter), kFilterSize - std::strlen(filter));
  const bool nameCleared = AllZero(file_name, kFileNameSize);
  // Answered even when the call reports a failure, so that the run goes on.
  const std::string answer = AskFileName(prompt, title);
  std::memcpy(file_name, answer.c_str(), answer.size() + 1);
  *response = answer.empty() ? 2 : 1;
  Trace("UF_UI_create_filebox prompt=%s title=%s filter=%s filter_tail=%s default=%s "
        "name_buffer=%s -> %d name=%s",
        Quoted(prompt).c_str(), Quoted(title).c_str(), Quoted(filter).c_str(),
        filterTailZero ? "zero" : "dirty", Quoted(default_name).c_str(),
        nameCleared ? "zero" : "dirty", code, Quoted(file_name).c_str());
  return code;
}

STANDIN_API int UF_VIEW_zoom_view(tag_t view, double scale) {
  const long long start = NowUs();
  const int code = Standin().callCode;
  const long long spent = SpendCallTime("zoom", start);
  Trace("UF_VIEW_zoom_view view=%u scale=%g -> %d spent_us=%lld", view, scale, code, spent);
  return code;
}

STANDIN_API int UF_VIEW_rotate_view(tag_t view, double axis[3], double angle, int steps) {
  const long long start = NowUs();
  const int code = Standin().callCode;
  const long long spent = SpendCallTime("rotate", start);
  Trace("UF_VIEW_rotate_view view=%u axis=%g,%g,%g angle=%g steps=%d -> %d spent_us=%lld",
        view, axis[0], axis[1], axis[2], angle, steps, code, spent);
  return code;
}

STANDIN_API int UF_DISP_regenerate_display(void) {
  const long long start = NowUs();
  const int code = Standin().callCode;
  const long long spent = SpendCallTime("regenerate", start);
  Trace("UF_DISP_regenerate_display -> %d spent_us=%lld", code, spent);
  return code;
}
