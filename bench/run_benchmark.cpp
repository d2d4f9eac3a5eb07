#include "bench/run_benchmark.h"

#include <cstdint>

#include "bench/call_failures.h"
#include "bench/counts.h"
#include "bench/done_message.h"
#include "bench/log_note.h"
#include "bench/run_record.h"
#include "bench/series_times.h"
#include "bench/summary.h"
#include "bench/texts.h"
#include "bench/ticks.h"
#include "files/ini_file.h"
#include "files/log_file.h"
#include "host/uf.h"
#include "platform/platform.h"

namespace kalvor {

namespace {

const int kFileNameSize = 255;
const int kFilterSize = 132;
// The view every call addresses.
const tag_t kView = 0;

// The duration of one host call; nothing else lies inside the interval. A
// failure code is tallied for the run record, and changes nothing else.
template <typename Call>
double TimeHostCall(CCallFailures& failures, const char* name, Call call) {
  const uint32_t t0 = TickCount();
  const int code = call();
  const uint32_t t1 = TickCount();
  failures.Add(name, code);
  return SecondsBetween(t0, t1);
}

void WriteEventBlock(CLogFile& log, const char* event) {
  log.WriteEvent(event);
  log.Write(texts::kSeparator);
}

void RotateSeries(CLogFile& log, CCallFailures& failures, int count, double* times) {
  WriteEventBlock(log, texts::kRotating);
  for (int i = 0; i < count; ++i) {
    // Laid anew for each call: the host may write to what it is handed.
    double axis[3] = {0.0, 90.0, 0.0};
    times[i] = TimeHostCall(failures, "UF_VIEW_rotate_view",
                            [&] { return UF_VIEW_rotate_view(kView, axis, 1.0, 360); });
  }
}

}  // namespace

void RunBenchmark() {
  CLogFile log;
  BenchmarkCounts counts = {1, 1, 1};
  CIniFile settings;
  const bool countsFromSettings = ReadCounts(settings, &counts);
  const bool recordWanted = RecordWanted(settings);
  CCallFailures failures;

  char filter[kFilterSize] = "*.*";
  char fileName[kFileNameSize] = {};
  int response = 0;
  UF_UI_create_filebox(texts::kFileBoxPrompt, texts::kOpeningAssembly, filter, nullptr, fileName,
                       &response);
  if (fileName[0] == '\0') return;

  // The arrays never take more than their share of the machine's memory.
  const SeriesTimes times = AllocateSeriesTimes(&counts, PhysicalMemorySize() / kSeriesMemoryShare);

  log.Open();
  log.Write(texts::kSeparator);
  log.Write(texts::kSeparator);
  WriteEventBlock(log, texts::kStarting);

  WriteEventBlock(log, texts::kOpeningAssembly);
  tag_t part = 0;
  UF_PART_load_status_t loadStatus = {};
  const double openTime = TimeHostCall(failures, "UF_PART_open",
                                       [&] { return UF_PART_open(fileName, &part, &loadStatus); });
  WriteEventBlock(log, texts::kAssemblyOpen);

  WriteEventBlock(log, texts::kZooming);
  const double zoomTime =
      TimeHostCall(failures, "UF_VIEW_zoom_view", [&] { return UF_VIEW_zoom_view(kView, 0.3); });
  UF_VIEW_visualization_t visualization = {};
  UF_VIEW_ask_visualization(kView, &visualization);

  RotateSeries(log, failures, counts.RotateEdge, times.edge);

  WriteEventBlock(log, texts::kHidingSurfaces);
  visualization.display_mode = 3;
  // The first render measurement is the switch itself, every further one a
  // full regeneration; a count below one measures nothing.
  for (int i = 0; i < counts.Render; ++i) {
    times.render[i] =
        i == 0 ? TimeHostCall(failures, "UF_VIEW_set_visualization",
                              [&] { return UF_VIEW_set_visualization(kView, &visualization); })
               : TimeHostCall(failures, "UF_DISP_regenerate_display",
                              [] { return UF_DISP_regenerate_display(); });
  }

  RotateSeries(log, failures, counts.RotateSolid, times.solid);
  WriteEventBlock(log, texts::kFinished);

  WriteSummary(log, openTime, zoomTime, counts, times);
  // The run is on disk, and its record beside it, before the message waits
  // for the user: a host that ends meanwhile loses nothing.
  log.Flush();
  if (recordWanted) {
    WriteRunRecord({fileName, counts, countsFromSettings, &failures, &log.Account()});
  }
  const char* note = LostLogNote(log.Account());
  if (note != nullptr) WriteStandardErrorLine(note);
  ShowDoneMessage(fileName, note);
  log.Close();

  FreeSeriesTimes(times);
}

}  // namespace kalvor
