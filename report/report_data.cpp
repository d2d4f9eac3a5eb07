#include "report/report_data.h"

namespace {

std::optional<double> Ratio(const std::optional<double>& value, const std::optional<double>& base) {
  if (!value || !base || *base == 0.0) return std::nullopt;
  return *value / *base;
}

std::optional<double> Mean(const std::vector<double>& values) {
  if (values.empty()) return std::nullopt;
  double sum = 0.0;
  for (double value : values) sum += value;
  return sum / values.size();
}

}  // namespace

RowFigures FiguresOfRun(const RunRecord& run) {
  RowFigures row;
  row.openTime = run.openTime;
  row.zoomTime = run.zoomTime;
  for (SeriesKind kind : kAllSeries) {
    row.series[static_cast<int>(kind)] = Describe(run.Series(kind).times);
  }
  return row;
}

int CompleteRuns(const LabelledLog& log) {
  int complete = 0;
  for (const RunRecord& run : log.log.runs) complete += run.complete ? 1 : 0;
  return complete;
}

RowFigures FiguresOfLabel(const LabelledLog& log) {
  std::vector<double> opens, zooms, series[3];
  for (const RunRecord& run : log.log.runs) {
    if (!run.complete) continue;
    if (run.openTime) opens.push_back(*run.openTime);
    if (run.zoomTime) zooms.push_back(*run.zoomTime);
    for (int s = 0; s < 3; ++s) {
      series[s].insert(series[s].end(), run.series[s].times.begin(), run.series[s].times.end());
    }
  }
  RowFigures row;
  row.openTime = Mean(opens);
  row.zoomTime = Mean(zooms);
  for (int s = 0; s < 3; ++s) row.series[s] = Describe(series[s]);
  return row;
}

std::vector<std::optional<double>> SeriesColumns(const SeriesStatistics& figures) {
  return {figures.first,   figures.mean,    figures.median,
          figures.minimum, figures.maximum, figures.deviation};
}

RatioFigures Ratios(const RowFigures& row, const RowFigures& base) {
  RatioFigures ratios;
  ratios.openTime = Ratio(row.openTime, base.openTime);
  ratios.zoomTime = Ratio(row.zoomTime, base.zoomTime);
  for (int s = 0; s < 3; ++s) {
    const std::vector<std::optional<double>> values = SeriesColumns(row.series[s]);
    const std::vector<std::optional<double>> bases = SeriesColumns(base.series[s]);
    for (int f = 0; f < 6; ++f) ratios.series[s][f] = Ratio(values[f], bases[f]);
  }
  return ratios;
}
