/*
 * Draws the logs' measurements as SVG, either as one element for a page or as a whole document
 * headed by the comparison pictures. Both start from ChartOf, which gives the chart writer one
 * panel per series, filled from each log in turn. The document then stacks the ForestPlot pictures
 * and the chart in one outer element, adding up their heights as it goes.
 */
#include "report/views/svg_plot.h"

#include "report/views/forest_plot.h"
#include "report/views/svg_chart.h"
#include "report/words/headings.h"
#include "report/words/language.h"
#include "report/words/report_words.h"

namespace kalvor {

namespace {

bool IsRotation(Series series) {
  return series == Series::kRotateEdges || series == Series::kRotateShaded;
}

// One label's test measurements of the series, run by run.
ChartSamples SamplesOf(const LabelledLog& log, Series series) {
  ChartSamples samples;
  // Counts skipped runs too, so a run keeps its position in the log: with the second of three runs
  // not compared, runNumbers holds 1 and 3.
  int number = 0;
  for (const RunRecord& run : log.log.runs) {
    ++number;
    if (!IsCompared(run)) continue;
    const TimesView times = TestTimes(run, series);
    samples.values.insert(samples.values.end(), times.begin(), times.end());
    samples.runSizes.push_back(times.size());
    samples.runNumbers.push_back(number);
  }
  return samples;
}

CChartWriter ChartOf(const std::vector<LabelledLog>& logs) {
  std::vector<std::string> names, details;
  for (const LabelledLog& log : logs) {
    names.push_back(log.label);
    const int compared = ComparedRuns(log);
    const size_t left = log.log.runs.size() - compared;
    details.push_back(ChartDetails(compared, left, log.path));
  }
  const std::vector<std::string> notes = {ChartDrawingNote(kRunLimit), Tr(kChartWarmUpNote)};
  CChartWriter writer(names, details, kSeriesCount, notes);
  for (Series series : kAllSeries) {
    ChartPanel panel{SeriesTitle(series), IsRotation(series), {}};
    // Same order of logs as names and details above, so that a panel's labels line up with the
    // legend.
    for (const LabelledLog& log : logs) panel.labels.push_back(SamplesOf(log, series));
    writer.AddPanel(std::move(panel));
  }
  return writer;
}

}  // namespace

std::string SvgPlot(const std::vector<LabelledLog>& logs, const Analysis& analysis) {
  const CChartWriter chart = ChartOf(logs);
  // Each part an <svg> of its own, placed below the one before.
  std::string parts;
  double top = 0;
  for (const LabelComparison& comparison : analysis.comparisons) {
    // substr(4) drops the tag's first four characters, which the new start with its y repeats, so
    // ForestPlot's text must begin with exactly those.
    parts +=
        fmt::format("<svg y=\"{:.0f}\"", top) + ForestPlot(logs, analysis, comparison).substr(4);
    top += kForestPlotHeight;
  }
  parts += fmt::format("<svg y=\"{:.0f}\"", top) + chart.Element().substr(4);
  top += chart.Height();
  return fmt::format(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "
             "xmlns=\"http://www.w3.org/2000/svg\" "
             "width=\"{0:.0f}\" height=\"{1:.0f}\" viewBox=\"0 0 {0:.0f} {1:.0f}\">\n",
             kChartWidth, top) +
         parts + "</svg>\n";
}

std::string SvgPlotElement(const std::vector<LabelledLog>& logs) { return ChartOf(logs).Element(); }

}  // namespace kalvor
