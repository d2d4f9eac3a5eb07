/*
 * Draws one comparison as an SVG string. The overall estimate and those of the series become rows,
 * and one scale, wide enough for the tested figures and the margin up to a cap, turns percent
 * differences into x positions for everything drawn. SVG paints in document order, so the
 * background, the band of sameness, the grid, the zero line and the rows are appended from back to
 * front.
 */
#include "report/views/forest_plot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "report/views/chart_axis.h"
#include "report/views/display_text.h"
#include "report/words/headings.h"
#include "report/words/language.h"
#include "report/words/report_words.h"
#include "report/words/verdict.h"
#include "text/utf8.h"

namespace kalvor {
namespace {

// The names end at 180, the plot runs from 190 to 670, and the figures in words start at 682,
// which leaves them 218.
const double kWidth = 900;
const double kPlotLeft = 190;   // room for the series' names
const double kPlotWidth = 480;  // then the figures in words on the right
const double kTop = 50;         // room for the title
const double kRowHeight = 30;
// Below the rows, room for the axis and its words.
const double kBottom = kForestPlotHeight - kTop - kRowHeight * (1 + kSeriesCount);
// Differences beyond this many percent run off the axis, marked by an arrow.
const double kFarthestPercent = 200;

// A ratio as a percent difference: 1.25 is +25 %, 0.8 is -20 %.
double PercentOf(double ratio) { return (ratio - 1) * 100; }

// The estimate is not owned: it points into the comparison, which must outlive the rows.
struct Row {
  std::string title;
  const Estimate* estimate;
  bool overall;
};

struct Scale {
  ChartAxis axis;
  // On an axis from -20 to 20, +10 % lies at 190 + 30 / 40 * 480 = 550. A value beyond the axis
  // lands on its edge, so nothing is drawn over the names or the words.
  double X(double percent) const {
    const double clamped = std::clamp(percent, axis.low, axis.high);
    return kPlotLeft + (clamped - axis.low) / (axis.high - axis.low) * kPlotWidth;
  }
};

// An axis around zero holding every tested figure and interval, and the margin.
Scale ScaleOf(const std::vector<Row>& rows, double margin) {
  // Starting from the margin keeps the band on the axis even when the figures are all close to
  // zero.
  double extent = margin;
  for (const Row& row : rows) {
    const Estimate& e = *row.estimate;
    if (!e.tested) continue;
    for (double ratio : {e.ratio, e.low, e.high}) {
      // An infinite end of an interval would otherwise push the axis out to the cap and squeeze
      // the other rows.
      if (std::isfinite(ratio)) extent = std::max(extent, std::abs(PercentOf(ratio)));
    }
  }
  // A tenth of room beyond the farthest figure: 20 % asks for an axis of about -22 to 22.
  extent = std::min(extent * 1.1, kFarthestPercent);
  return {NiceAxis(-extent, extent, 8)};
}

// y is the middle of the row; text is set 4 lower, as SVG places it by its baseline. The group
// opened here is closed on both ways out.
std::string RowSvg(const Scale& scale, const Row& row, double y) {
  const Estimate& e = *row.estimate;
  std::string svg = fmt::format(
      "<g class=\"forest-row{}\"><text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"end\"{}>{}</text>\n",
      row.overall ? " overall" : "", kPlotLeft - 10, y + 4,
      row.overall ? " font-weight=\"bold\"" : "", XmlText(row.title));
  // An estimate that was not tested keeps its row, with a note where the bar would be.
  if (!e.tested) {
    return svg + fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"#777\">{}</text></g>\n",
                             kPlotLeft + 10, y + 4, XmlText(Tr(kNotCompared)));
  }
  // Significance is asked first: an estimate that is both significant and equivalent is red, not
  // green.
  const std::string colour = e.significant ? "#c0392b" : e.equivalent ? "#1e8449" : "#555";
  const double low = scale.X(PercentOf(e.low)), high = scale.X(PercentOf(e.high));
  svg += fmt::format(
      "<line class=\"interval\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" "
      "stroke=\"{}\" stroke-width=\"{}\"/>\n",
      low, y, high, y, colour, row.overall ? 5 : 3);
  // An end beyond the axis: an arrow head where the bar leaves it.
  for (const auto& [x, out, direction] :
       {std::tuple{low, PercentOf(e.low) < scale.axis.low, -1.0},
        std::tuple{high, PercentOf(e.high) > scale.axis.high, 1.0}}) {
    // The test uses the unclamped percent, as x already sits on the edge. At the right edge, 670,
    // the tip is at 676 and the base at 668, 5 above and below the bar.
    if (!out) continue;
    svg += fmt::format("<path d=\"M{:.1f} {:.1f} l{:.1f} 5 l0 -10 z\" fill=\"{}\"/>\n",
                       x + 6 * direction, y, -8 * direction, colour);
  }
  // Comes after the bar to lie on top of it. The point is clamped like the ends, while the words
  // beside it are made from the estimate itself.
  svg += fmt::format(
      "<circle class=\"estimate\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{}\" fill=\"{}\"/>\n"
      "<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"{}\">{}</text></g>\n",
      scale.X(PercentOf(e.ratio)), y, row.overall ? 6 : 4.5, colour, kPlotLeft + kPlotWidth + 12,
      y + 4, colour, XmlText(DifferenceWords(e)));
  return svg;
}

}  // namespace

std::string ForestPlot(const std::vector<LabelledLog>& logs, const Analysis& analysis,
                       const LabelComparison& comparison) {
  std::vector<Row> rows = {{Tr(kOverallRow), &comparison.composite, true}};
  for (Series series : kAllSeries) {
    rows.push_back({SeriesTitle(series), &comparison.series[static_cast<int>(series)], false});
  }
  const double margin = comparison.composite.marginPercent;
  const Scale scale = ScaleOf(rows, margin);
  const double plotHeight = kRowHeight * rows.size();
  // Equals kForestPlotHeight as long as there is one row for the overall figure and kSeriesCount
  // for the series.
  const double height = kTop + plotHeight + kBottom;
  const std::string candidate = DecodeUtf8OrCp1251(logs[comparison.label].label);
  const std::string baseline = DecodeUtf8OrCp1251(logs[analysis.baseline].label);
  std::string svg = fmt::format(
      "<svg class=\"forest\" xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" "
      "height=\"{1:.0f}\" viewBox=\"0 0 {0} {1:.0f}\" font-family=\"sans-serif\" "
      "font-size=\"12\" role=\"img\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      "<text x=\"20\" y=\"24\" font-size=\"15\" font-weight=\"bold\">{2}</text>\n",
      kWidth, height,
      XmlText(ForestTitle(candidate, baseline)));
  // The band of sameness: a ratio within [1 / (1 + m), 1 + m].
  const double m = margin / 100;
  // The limits are reciprocal as ratios, so not symmetric in percent: a margin of 5 gives 1 /
  // 1.05, about -4.8 %, on the left and +5 % on the right.
  const double bandLeft = scale.X(PercentOf(1 / (1 + m))), bandRight = scale.X(margin);
  svg += fmt::format(
      "<rect class=\"equivalence-band\" x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" "
      "height=\"{:.1f}\" fill=\"#d5f5e3\"/>\n"
      "<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\" fill=\"#1e8449\">{}</text>\n",
      bandLeft, kTop - 8, bandRight - bandLeft, plotHeight + 8, (bandLeft + bandRight) / 2,
      kTop - 12, XmlText(SameBand(margin)));
  const double axisY = kTop + plotHeight + 4;
  // The sign is put on by hand, a true minus rather than a hyphen, so TickText gets the absolute
  // value. Zero has no sign.
  for (double tick : scale.axis.ticks) {
    const double x = scale.X(tick);
    svg += fmt::format(
        "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" stroke=\"#ddd\"/>"
        "<text x=\"{0:.1f}\" y=\"{3:.1f}\" text-anchor=\"middle\">{4} %</text>\n",
        x, kTop - 4, axisY, axisY + 14,
        tick == 0 ? "0"
                  : (tick > 0 ? "+" : "\u2212") +
                        WithDecimalSymbol(TickText(std::abs(tick), scale.axis.step)));
  }
  // Drawn after the ticks, so that it covers the grey line at zero.
  const double zero = scale.X(0);
  svg += fmt::format(
      "<line class=\"zero-line\" x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" "
      "stroke=\"#000\" stroke-width=\"1.5\"/>\n"
      "<line x1=\"{3:.1f}\" y1=\"{2:.1f}\" x2=\"{4:.1f}\" y2=\"{2:.1f}\" stroke=\"#444\"/>\n"
      "<text class=\"faster\" x=\"{3:.1f}\" y=\"{5:.1f}\">{6}</text>\n"
      "<text class=\"slower\" x=\"{4:.1f}\" y=\"{5:.1f}\" text-anchor=\"end\">{7}</text>\n",
      zero, kTop - 8, axisY, kPlotLeft, kPlotLeft + kPlotWidth, axisY + 34,
      XmlText(FasterEnd(candidate)), XmlText(SlowerEnd(candidate)));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // The half puts y in the middle of the row: 65 for the first, 95 for the second.
    svg += RowSvg(scale, rows[r], kTop + kRowHeight * (r + 0.5));
  }
  return svg + "</svg>\n";
}

}  // namespace kalvor
