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

void ForEachMeasurement(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                        const std::function<void(const Measurement&)>& visit) {
  for (std::size_t l = 0; l < logs.size(); ++l) {
    for (std::size_t r = 0; r < logs[l].log.runs.size(); ++r) {
      for (Series series : kAllSeries) {
        for (const Measurement& m :
             MeasurementsOf(logs, analysis, l, static_cast<int>(r + 1), series)) {
          visit(m);
        }
      }
    }
  }
}

}  // namespace kalvor
