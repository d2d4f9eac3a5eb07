// Each measurement of the logs, classified once for every output.
#pragma once

#include <cstddef>
#include <vector>

#include "report/model/analysis.h"

namespace kalvor {

struct Measurement {
  std::size_t label = 0;  // index into the logs
  int run = 0;            // from 1 within its log
  Series series = Series::kOpen;
  std::size_t index = 0;  // from 1 within the run's series
  double seconds = 0.0;
  bool warmUp = false;   // the run's warm-up of the series (WarmUp)
  bool outlier = false;  // a compared test measurement outside its label's Tukey fences
};

// The measurements of the series of record, run `run` of the label, in the
// order measured.
std::vector<Measurement> MeasurementsOf(const Analysis& analysis, std::size_t label, int run,
                                        const RunRecord& record, Series series);
// Every measurement of the run, series by series.
std::vector<Measurement> RunMeasurements(const Analysis& analysis, std::size_t label, int run,
                                         const RunRecord& record);

}  // namespace kalvor
