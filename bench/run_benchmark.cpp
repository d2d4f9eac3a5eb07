#include "bench/run_benchmark.h"

#include <cstddef>
#include <cstdint>
#include <new>

#include "bench/counts.h"
#include "bench/summary.h"
#include "bench/texts.h"
#include "bench/ticks.h"
#include "files/ini_file.h"
#include "files/log_file.h"
#include "host/uf.h"
#include "platform/platform.h"

namespace {

const int kFileNameSize = 255;
const int kFilterSize = 132;
// The view every call addresses.
const tag_t kView = 0;

// The duration of one host call; nothing else lies inside the interval.
template <typename Call>
double TimeHostCall(Call call) {
  const uint32_t t0 = TickCount();
  call();
  const uint32_t t1 = TickCount();
  return SecondsBetween(t0, t1);
}

// One time per iteration, or null for a count below one. A count whose
// array cannot be had becomes 0, so that the series runs nothing and the
// summary says so.
double* AllocateTimes(int* count) {
  if (*count <= 0) return nullptr;
  const std::size_t elements = static_cast<std::size_t>(*count);
  // A size beyond the address space is refused here: the compiler's new
  // would throw for it, even in its non-throwing form.
  double* times =
      elements <= SIZE_MAX / sizeof(double) ? new (std::nothrow) double[elements] : nullptr;
  if (times == nullptr) *count = 0;
  return times;
}

void WriteEventBlock(CLogFile& log, const char* event) {
  log.WriteEvent(event);
  log.Write(texts::kSeparator);
}

void RotateSeries(CLogFile& log, int count, double* times) {
  WriteEventBlock(log, texts::kRotating);
  for (int i = 0; i < count; ++i) {
    // Laid anew for each call: the host may write to what it is handed.
    double axis[3] = {0.0, 90.0, 0.0};
    times[i] = TimeHostCall([&] { UF_VIEW_rotate_view(kView, axis, 1.0, 360); });
  }
}

}  // namespace

void RunBenchmark() {
  CLogFile log;
  BenchmarkCounts counts = {1, 1, 1};
  CIniFile settings;
  ReadCounts(settings, &counts);

  char filter[kFilterSize] = "*.*";
  char fileName[kFileNameSize] = {};
  int response = 0;
  UF_UI_create_filebox(texts::kFileBoxPrompt, texts::kOpeningAssembly, filter, nullptr, fileName,
                       &response);
  if (fileName[0] == '\0') return;

  double* edgeTimes = AllocateTimes(&counts.RotateEdge);
  double* solidTimes = AllocateTimes(&counts.RotateSolid);
  double* renderTimes = AllocateTimes(&counts.Render);

  log.Open();
  log.Write(texts::kSeparator);
  log.Write(texts::kSeparator);
  WriteEventBlock(log, texts::kStarting);

  WriteEventBlock(log, texts::kOpeningAssembly);
  tag_t part = 0;
  UF_PART_load_status_t loadStatus = {};
  const double openTime = TimeHostCall([&] { UF_PART_open(fileName, &part, &loadStatus); });
  WriteEventBlock(log, texts::kAssemblyOpen);

  WriteEventBlock(log, texts::kZooming);
  const double zoomTime = TimeHostCall([&] { UF_VIEW_zoom_view(kView, 0.3); });
  UF_VIEW_visualization_t visualization = {};
  UF_VIEW_ask_visualization(kView, &visualization);

  RotateSeries(log, counts.RotateEdge, edgeTimes);

  WriteEventBlock(log, texts::kHidingSurfaces);
  visualization.display_mode = 3;
  // The first render measurement is the switch itself, every further one a
  // full regeneration; a count below one measures nothing.
  for (int i = 0; i < counts.Render; ++i) {
    renderTimes[i] = i == 0
                         ? TimeHostCall([&] { UF_VIEW_set_visualization(kView, &visualization); })
                         : TimeHostCall([] { UF_DISP_regenerate_display(); });
  }

  RotateSeries(log, counts.RotateSolid, solidTimes);
  WriteEventBlock(log, texts::kFinished);

  WriteSummary(log, openTime, zoomTime, counts.RotateEdge, edgeTimes, counts.Render, renderTimes,
               counts.RotateSolid, solidTimes);
  ShowMessage(fileName, texts::kDoneCaption);
  log.Close();

  delete[] edgeTimes;
  delete[] solidTimes;
  delete[] renderTimes;
}
