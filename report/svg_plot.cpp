/*
 * Draws the chart as one string of SVG: four panels of measurements stacked from the top, a bar
 * panel below them and legends to the right. SvgPlot first flattens the logs into a list of runs
 * and the rows of figures for the bars, then hands these to the panel functions, whose markup it
 * appends. A run, bar or legend entry takes its colour from its position in its list, so lists
 * that belong together must keep one order. Coordinates are in viewBox units, with y growing
 * downwards.
 */
#include "report/svg_plot.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

const double kWidth = 1200;
const double kLeft = 70;
const double kPlotWidth = 660;
const double kPanelHeight = 200;
const double kPanelGap = 70;
const char* kColors[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                         "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
// The panels of the series measured in every run after open and zoom.
const Series kPanelSeries[] = {Series::kRotateEdges, Series::kModeSwitch, Series::kRegenerations,
                               Series::kRotateShaded};
// Must not exceed the entries of kPanelSeries, which SvgPlot indexes up to it.
const int kPanels = 4;

// Names are built from the labels of the logs, where a bare & or < would leave the SVG malformed.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      // The cast matters where char is signed: the bytes of a UTF-8 letter are negative there and
      // would be dropped as if below 0x20.
      default:
        // XML 1.0 admits no other control characters.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out += c;
    }
  }
  return out;
}

// Ten colours, then round again: index 10 is drawn like index 0.
const char* Color(size_t index) { return kColors[index % (sizeof kColors / sizeof *kColors)]; }

// A drawn run: its name in the legend and its data.
struct PlottedRun {
  std::string name;
  // Both point into the logs given to SvgPlot, whose loops therefore go by reference; a copy would
  // leave them dangling.
  const ParsedLog* log;
  const RunRecord* run;
};

// The axes of a panel whose values run from 0 to maxValue, with its title.
std::string Axes(double panelTop, double maxValue, const std::string& title) {
  std::string svg = fmt::format(
      "<text x=\"{}\" y=\"{}\" class=\"title\">{}</text>\n"
      "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" class=\"axis\"/>\n"
      "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" class=\"axis\"/>\n",
      kLeft, panelTop - 10, Escape(title), kLeft, panelTop, kLeft, panelTop + kPanelHeight, kLeft,
      panelTop + kPanelHeight, kLeft + kPlotWidth, panelTop + kPanelHeight);
  for (int tick = 0; tick <= 4; ++tick) {
    // Ticks go up from the base line in quarters: for a maxValue of 2.2 they read 0, 0.55, 1.1,
    // 1.65 and 2.2. The text sits 4 lower to be centred on its tick.
    const double y = panelTop + kPanelHeight - kPanelHeight * tick / 4.0;
    svg += fmt::format("<text x=\"{}\" y=\"{}\" class=\"tick\">{:.3g}</text>\n", kLeft - 6, y + 4,
                       maxValue * tick / 4.0);
  }
  return svg;
}

// A tenth of headroom above the largest value, and 1 when that is 0, since the panels divide by
// the result.
double Top(double value) { return value > 0 ? value * 1.1 : 1.0; }

std::string SeriesPanel(Series series, const std::vector<PlottedRun>& runs, double panelTop) {
  // The first pass finds the largest value and the longest run, so that all runs share one scale
  // and the same measurement number falls at the same x.
  double maxValue = 0;
  size_t maxCount = 0;
  for (const PlottedRun& plotted : runs) {
    const TimesView times = Times(*plotted.log, *plotted.run, series);
    maxCount = std::max(maxCount, times.size());
    for (double t : times) maxValue = std::max(maxValue, t);
  }
  const double top = Top(maxValue);
  std::string svg = Axes(panelTop, top, std::string(SeriesTitle(series)) + " (s)");
  if (maxCount == 0) {
    return svg + fmt::format("<text x=\"{}\" y=\"{}\">no measurements</text>\n", kLeft + 20,
                             panelTop + kPanelHeight / 2);
  }
  // Measurements spread from x 80 to 720: three of them stand at 80, 400 and 720. A single one
  // goes to the middle, 400, as maxCount - 1 would divide by zero.
  const auto x = [&](size_t i) {
    return maxCount == 1 ? kLeft + kPlotWidth / 2
                         : kLeft + 10 + (kPlotWidth - 20) * i / double(maxCount - 1);
  };
  const auto y = [&](double t) { return panelTop + kPanelHeight - kPanelHeight * t / top; };
  for (size_t i = 0; i < maxCount; ++i) {
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{}\" class=\"index\">{}</text>\n", x(i),
                       panelTop + kPanelHeight + 14, i + 1);
  }
  for (size_t r = 0; r < runs.size(); ++r) {
    const TimesView times = Times(*runs[r].log, *runs[r].run, series);
    std::string points;
    for (size_t i = 0; i < times.size(); ++i)
      points += fmt::format("{:.1f},{:.1f} ", x(i), y(times[i]));
    if (times.size() > 1) {
      svg +=
          fmt::format("<polyline points=\"{}\" fill=\"none\" stroke=\"{}\"/>\n", points, Color(r));
    }
    for (size_t i = 0; i < times.size(); ++i) {
      svg += fmt::format(
          "<circle class=\"measurement\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3.5\" fill=\"{}\">"
          "<title>{}: {}. {:.4f} s</title></circle>\n",
          x(i), y(times[i]), Color(r), Escape(runs[r].name), i + 1, times[i]);
    }
  }
  return svg;
}

// Bars of open, zoom and the three series' means, one bar per group.
std::string BarPanel(const std::vector<std::string>& names, const std::vector<RowFigures>& rows,
                     double panelTop) {
  // In the order of RowFigures::series, as the same c picks the name and the value.
  const char* categories[] = {"open", "zoom", "edges", "switch", "regen.", "shaded"};
  std::vector<std::vector<std::optional<double>>> values;
  double maxValue = 0;
  for (const RowFigures& row : rows) {
    values.emplace_back();
    for (const SeriesStatistics& series : row.series) values.back().push_back(series.mean);
    // A missing mean counts as 0 here, for the scale only; it gets no bar below.
    for (const auto& value : values.back()) maxValue = std::max(maxValue, value.value_or(0));
  }
  const double top = Top(maxValue);
  std::string svg = Axes(panelTop, top, "Means (s)");
  const double slot = kPlotWidth / kSeriesCount;
  // Ten units stay free at either end of a slot and the bars share the rest. Without rows the
  // division is by 1.
  const double bar = std::max(1.0, (slot - 20) / std::max<size_t>(1, rows.size()));
  for (int c = 0; c < kSeriesCount; ++c) {
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{}\" class=\"index\">{}</text>\n",
                       kLeft + slot * c + slot / 2, panelTop + kPanelHeight + 14, categories[c]);
    for (size_t g = 0; g < rows.size(); ++g) {
      // The gap stays, so that the other groups keep their place and colour.
      if (!values[g][c]) continue;
      const double height = kPanelHeight * *values[g][c] / top;
      svg += fmt::format(
          "<rect class=\"bar\" x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" "
          "fill=\"{}\"><title>{}: {} {:.4f} s</title></rect>\n",
          kLeft + slot * c + 10 + bar * g, panelTop + kPanelHeight - height, bar, height, Color(g),
          Escape(names[g]), categories[c], *values[g][c]);
    }
  }
  return svg;
}

std::string Legend(const std::vector<std::string>& names, double top) {
  std::string svg;
  for (size_t i = 0; i < names.size(); ++i) {
    const double y = top + 18 * i;
    svg += fmt::format(
        "<rect x=\"{}\" y=\"{}\" width=\"12\" height=\"12\" fill=\"{}\"/>"
        "<text x=\"{}\" y=\"{}\">{}</text>\n",
        kLeft + kPlotWidth + 20, y, Color(i), kLeft + kPlotWidth + 38, y + 10, Escape(names[i]));
  }
  return svg;
}

}  // namespace

std::string SvgPlot(const std::vector<LabelledLog>& logs) {
  std::vector<PlottedRun> runs;
  for (const LabelledLog& log : logs) {
    int number = 0;
    for (const RunRecord& run : log.log.runs) {
      ++number;
      runs.push_back({fmt::format("{} #{} {}{}", log.label, number,
                                  run.start ? Readable(*run.start) : "",
                                  run.complete ? "" : " (incomplete)"),
                      &log.log, &run});
    }
  }
  // Bars per run for one log, per label for several.
  std::vector<std::string> barNames;
  std::vector<RowFigures> barRows;
  if (logs.size() == 1) {
    // Same order as `runs`, so a run's bar has the colour of its line and one legend serves both.
    for (const PlottedRun& plotted : runs) {
      barNames.push_back(plotted.name);
      barRows.push_back(FiguresOfRun(*plotted.log, *plotted.run));
    }
  } else {
    for (const LabelledLog& log : logs) {
      barNames.push_back(log.label + " (complete runs)");
      barRows.push_back(FiguresOfLabel(log));
    }
  }
  std::vector<std::string> runNames;
  for (const PlottedRun& plotted : runs) runNames.push_back(plotted.name);

  // Panel tops are 270 apart, at 40, 310, 580 and 850, which puts the bars at 1120.
  const double barTop = 40 + kPanels * (kPanelHeight + kPanelGap);
  // Room for the panels and for the longest legend.
  const double height = std::max(barTop + kPanelHeight + 60,
                                 barTop + 20 + 18.0 * std::max(runNames.size(), barNames.size()));
  // The height is 1380 until a legend has 14 entries: 1140 + 18 * 14 = 1392. Doubled braces are
  // fmt's escape for the single ones that the style rules need.
  std::string svg = fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" "
      "viewBox=\"0 0 {} {}\" font-family=\"sans-serif\" font-size=\"11\">\n"
      "<style>.title{{font-size:14px;font-weight:bold}} .tick{{text-anchor:end}} "
      ".index{{text-anchor:middle}} .axis{{stroke:#444}}</style>\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n",
      kWidth, height, kWidth, height);
  for (int s = 0; s < kPanels; ++s) {
    svg += SeriesPanel(kPanelSeries[s], runs, 40 + s * (kPanelHeight + kPanelGap));
  }
  svg += Legend(runNames, 40);
  svg += BarPanel(barNames, barRows, barTop);
  // Bars are coloured by label here and lines by run, so the two need separate legends.
  if (logs.size() > 1) svg += Legend(barNames, barTop);
  return svg + "</svg>\n";
}
