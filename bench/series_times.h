// The heap arrays that hold the measured times of a run's three series.
#pragma once

#include "bench/counts.h"

namespace kalvor {

struct SeriesTimes {
  double* edge;    // RotateEdge
  double* render;  // Render
  double* solid;   // RotateSolid
};

// The arrays of a run together take at most this share of physical memory.
const unsigned kSeriesMemoryShare = 4;  // a quarter

// Gives each series with a count above zero an array of one time per
// iteration, in the order the run measures them (RotateEdge, Render,
// RotateSolid), while all the arrays together fit in budget bytes. A series
// that does not fit, or whose array cannot be had, gets count 0 and no
// array, so that it runs nothing and the summary says so; a count below one
// gets no array and stays.
SeriesTimes AllocateSeriesTimes(BenchmarkCounts* counts, unsigned long long budget);

void FreeSeriesTimes(const SeriesTimes& times);

}  // namespace kalvor
