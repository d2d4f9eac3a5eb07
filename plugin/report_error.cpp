#include "plugin/report_error.h"

#include "host/uf.h"
#include "platform/platform.h"

namespace kalvor {

void ReportError(int code) {
  if (code == 0) return;
  // Cleared first: a host that has no message for the code leaves it alone.
  char message[133] = {};
  UF_get_fail_message(code, message);
  message[sizeof message - 1] = '\0';
  UF_UI_set_status(message);

  char text[sizeof message + 16];
  const int length = FormatText(text, sizeof text, "\nError:\n%s\n\n", message);
  WriteStandardError(text, length);
}

}  // namespace kalvor
