#include "report/model/measurements.h"

namespace kalvor {

std::vector<Measurement> MeasurementsOf(const std::vector<LabelledLog>& logs,
                                        const Analysis& analysis, std::size_t label, int run,
                                        Series series) {
  const ParsedLog& log = logs[label].log;
  const RunRecord& record = log.runs[static_cast<std::size_t>(run - 1)];
  const SeriesSummary& summary = analysis.labels[label].series[static_cast<int>(series)];
  const TimesView times = Times(log, record, series);
  const bool hasWarmUp = WarmUp(log, record, series).has_value();
  std::vector<Measurement> measurements;
  measurements.reserve(times.size());
  for (std::size_t i = 0; i < times.size(); ++i) {
    Measurement m;
    m.label = label;
    m.run = run;
    m.record = &record;
    m.series = series;
    m.index = i + 1;
    m.seconds = times[i];
    m.warmUp = hasWarmUp && i == 0;
    m.outlier = IsCompared(record) && !m.warmUp && summary.IsOutlier(times[i]);
    measurements.push_back(m);
  }
  return measurements;
}

std::vector<Measurement> RunMeasurements(const std::vector<LabelledLog>& logs,
                                         const Analysis& analysis, std::size_t label, int run) {
  std::vector<Measurement> measurements;
  for (Series series : kAllSeries) {
    const std::vector<Measurement> of = MeasurementsOf(logs, analysis, label, run, series);
    measurements.insert(measurements.end(), of.begin(), of.end());
  }
  return measurements;
}

}  // namespace kalvor
