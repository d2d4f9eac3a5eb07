#include "bench/series_times.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace kalvor {

namespace {

// One series' array from what is left of the budget.
double* AllocateTimes(int* count, unsigned long long* budget) {
  if (*count <= 0) return nullptr;
  const unsigned long long bytes = static_cast<unsigned long long>(*count) * sizeof(double);
  // A size beyond the address space is refused too: the compiler's new
  // would throw for it, even in its non-throwing form.
  const bool fits = bytes <= *budget && bytes <= SIZE_MAX;
  double* times = fits ? new (std::nothrow) double[static_cast<size_t>(*count)] : nullptr;
  if (times == nullptr) {
    *count = 0;
    return nullptr;
  }
  *budget -= bytes;
  return times;
}

}  // namespace

SeriesTimes AllocateSeriesTimes(BenchmarkCounts* counts, unsigned long long budget) {
  SeriesTimes times;
  times.edge = AllocateTimes(&counts->RotateEdge, &budget);
  times.render = AllocateTimes(&counts->Render, &budget);
  times.solid = AllocateTimes(&counts->RotateSolid, &budget);
  return times;
}

void FreeSeriesTimes(const SeriesTimes& times) {
  delete[] times.edge;
  delete[] times.render;
  delete[] times.solid;
}

}  // namespace kalvor
