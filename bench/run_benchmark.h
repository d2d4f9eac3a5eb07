// The benchmark: the user picks an assembly, the host opens and draws it
// through a fixed sequence of timed operations, and the log records it all.
#pragma once

namespace kalvor {

// Runs one whole benchmark on the calling thread; returns when it is over,
// or at once when the user chose no file. Needs an initialized host API.
void RunBenchmark();

}  // namespace kalvor
