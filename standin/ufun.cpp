// The stand-in host's libufun: the API frame, parts and visualization.
#include <cstring>

#include "host/uf.h"
#include "standin/export.h"
#include "standin/host_state.h"

STANDIN_API int UF_initialize(void) {
  const int code = Standin().initializeCode;
  TraceLine(Standin().trace, "UF_initialize -> %d", code);
  return Answer(__func__, code);
}

STANDIN_API int UF_terminate(void) {
  const int code = Standin().terminateCode;
  TraceLine(Standin().trace, "UF_terminate -> %d", code);
  return Answer(__func__, code);
}

STANDIN_API int UF_get_fail_message(int code, char message[133]) {
  const auto found = Standin().messages.find(code);
  if (found == Standin().messages.end()) {
    TraceLine(Standin().trace, "UF_get_fail_message code=%d -> 1 (no message)", code);
    return Answer(__func__, 1);
  }
  std::strncpy(message, found->second.c_str(), 132);
  message[132] = '\0';
  TraceLine(Standin().trace, "UF_get_fail_message code=%d -> 0 %s", code, Quoted(message).c_str());
  return 0;
}

STANDIN_API int UF_PART_open(const char* name, tag_t* part, UF_PART_load_status_t* status) {
  // A host that fills neither output: the caller must not rely on them.
  (void)part;
  (void)status;
  const long long start = NowUs();
  const int code = Standin().callCode;
  const long long spent = SpendCallTime("open", start);
  TraceLine(Standin().trace, "UF_PART_open name=%s -> %d spent_us=%lld", Quoted(name).c_str(), code,
            spent);
  return Answer(__func__, code);
}

STANDIN_API int UF_VIEW_ask_visualization(tag_t view, UF_VIEW_visualization_t* visualization) {
  const int code = Standin().callCode;
  // Only the display mode is written, and only on success.
  if (code == 0) visualization->display_mode = Standin().displayMode;
  TraceLine(Standin().trace, "UF_VIEW_ask_visualization view=%u -> %d display_mode=%d", view, code,
            Standin().displayMode);
  return Answer(__func__, code);
}

STANDIN_API int UF_VIEW_set_visualization(tag_t view, UF_VIEW_visualization_t* visualization) {
  const long long start = NowUs();
  const int code = Standin().callCode;
  const int mode = visualization->display_mode;
  if (code == 0) Standin().displayMode = mode;
  const long long spent = SpendCallTime("visualize", start);
  TraceLine(Standin().trace,
            "UF_VIEW_set_visualization view=%u display_mode=%d -> %d spent_us=%lld", view, mode,
            code, spent);
  return Answer(__func__, code);
}
