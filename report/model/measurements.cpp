/*
 * Turns a run's raw times into classified measurements. RunMeasurements calls MeasurementsOf for
 * each series in the order of kAllSeries and joins the results. The caller passes the record with
 * its label and run number, which are copied into the results unchecked; the label must index
 * analysis.labels.
 */
#include "report/model/measurements.h"

namespace kalvor {

std::vector<Measurement> MeasurementsOf(const Analysis& analysis, std::size_t label, int run,
                                        const RunRecord& record, Series series) {
  const SeriesSummary& summary = analysis.labels[label].series[static_cast<int>(series)];
  const TimesView times = Times(record, series);
  const bool hasWarmUp = WarmUp(record, series).has_value();
  std::vector<Measurement> measurements;
  measurements.reserve(times.size());
  for (std::size_t i = 0; i < times.size(); ++i) {
    Measurement m;
    m.label = label;
    m.run = run;
    m.series = series;
    m.index = i + 1;
    m.seconds = times[i];
    m.warmUp = hasWarmUp && i == 0;
    // Warm-ups and runs left out of the comparisons are never outliers, however far off their
    // times. With a warm-up among five times, only indexes 2 to 5 are held against the fences.
    m.outlier = IsCompared(record) && !m.warmUp && summary.IsOutlier(times[i]);
    measurements.push_back(m);
  }
  return measurements;
}

std::vector<Measurement> RunMeasurements(const Analysis& analysis, std::size_t label, int run,
                                         const RunRecord& record) {
  std::vector<Measurement> measurements;
  for (Series series : kAllSeries) {
    const std::vector<Measurement> of = MeasurementsOf(analysis, label, run, record, series);
    measurements.insert(measurements.end(), of.begin(), of.end());
  }
  return measurements;
}

}  // namespace kalvor
