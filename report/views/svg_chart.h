// An SVG chart of measurements: one panel per series, each label in one
// colour, with its own axis; built panel by panel so that only one series'
// values need to be held at a time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kalvor {

// One label's measurements of one series.
struct ChartSamples {
  std::vector<double> values;    // seconds, run after run
  std::vector<size_t> runSizes;  // how many of values each run holds
  std::vector<int> runNumbers;   // each run's number, for the tooltips
};

struct ChartPanel {
  std::string title;                 // "rotation, edges"
  bool framesPerSecond = false;      // a second axis of 360 frames / seconds
  std::vector<ChartSamples> labels;  // in the order of the legend
};

// The chart's width.
const double kChartWidth = 1100;

// Labels with more runs than this, or more values than kPointLimit, are drawn
// as box plots, so the chart's size does not grow with the runs.
const size_t kRunLimit = 20;
const size_t kPointLimit = 400;

class CChartWriter {
 public:
  // names and details (e.g. "3 runs, a.log") of the labels, as any bytes;
  // notes are lines under the panels. panelCount fixes the chart's height.
  CChartWriter(const std::vector<std::string>& names, const std::vector<std::string>& details,
               size_t panelCount, const std::vector<std::string>& notes);

  // Draws the next panel. Values that are not finite or below zero are
  // left out and counted in the panel.
  void AddPanel(ChartPanel panel);

  // The chart as an <svg> element, for a page, and as a file of its own.
  std::string Element() const;
  std::string Document() const;
  double Height() const;

 private:
  std::string Legend() const;

  std::vector<std::string> m_names;
  std::vector<std::string> m_details;
  std::vector<std::string> m_notes;
  size_t m_panelCount;
  size_t m_panelsDrawn = 0;
  std::string m_panels;  // the panels drawn so far
};

// The colour of the label at index: ten distinct ones, then hues spread by
// the golden angle, so that no two labels share one.
std::string LabelColour(size_t index);

}  // namespace kalvor
