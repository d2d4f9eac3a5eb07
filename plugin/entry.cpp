// The plug-in's entry points, called by the host.
#include "bench/run_benchmark.h"
#include "host/uf.h"
#include "plugin/export.h"
#include "plugin/report_error.h"

// Called once when the host starts: one whole benchmark inside an
// initialized connection to the host API. The arguments are not used.
KALVOR_EXPORT void ufsta(char* /*param*/, int* /*retcode*/, int /*param_len*/) {
  int code = UF_initialize();
  if (code == 0) {
    kalvor::RunBenchmark();
    code = UF_terminate();
  }
  kalvor::ReportError(code);
}

// Unload only when the host itself ends.
KALVOR_EXPORT int ufusr_ask_unload(void) { return 3; }
