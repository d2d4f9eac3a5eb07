// The results section at the end of a run.
#pragma once

#include "bench/counts.h"
#include "bench/series_times.h"

namespace kalvor {

class CLogFile;

// Writes the section to the open log as plain records: the open and zoom
// times, every measurement of the three series and each series' average.
// Each array of times holds one time per iteration of its count; a count
// of 0 or below reads nothing from its array.
void WriteSummary(CLogFile& log, double openTime, double zoomTime, const BenchmarkCounts& counts,
                  const SeriesTimes& times);

}  // namespace kalvor
