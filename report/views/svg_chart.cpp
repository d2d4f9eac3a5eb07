/*
 * Draws the measurements as SVG text, with panels two abreast under a title and a legend. AddPanel
 * cleans a panel's values, turns rotations into frames per second if asked, fits an axis from zero
 * and appends dots or boxes to the finished panels. Element then puts legend, panels and notes
 * into one picture whose height follows from the number of panels given to the constructor, so all
 * panels must be added before it is called. A label's index sets its colour in the legend and in
 * each panel.
 */
#include "report/views/svg_chart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "report/stats/descriptive.h"
#include "report/views/chart_axis.h"
#include "report/views/display_text.h"
#include "report/views/text_wrap.h"
#include "report/words/headings.h"
#include "report/words/language.h"
#include "text/utf8.h"

namespace kalvor {

using namespace kalvor::stats;

namespace {

const double kWidth = kChartWidth;
const double kPanelWidth = kWidth / 2;  // two panels side by side
const double kPanelHeight = 300;
const double kPlotLeft = 75;  // from the panel's left, room for the ticks
// The left margin is taken off on both sides, so the plot is centred in its panel.
const double kPlotWidth = kPanelWidth - 2 * kPlotLeft;
const double kPlotTop = 40;  // from the panel's top, room for its title
// With 40 above the plot, 70 of the panel's 300 are left below it for the labels' names and the
// line about values left out.
const double kPlotHeight = 190;
const double kLegendTop = 50;
const double kLineHeight = 18;
// At this many frames a rotation of 2 seconds is 180 frames per second.
const double kFramesPerRotation = 360;
const size_t kShownCharacters = 80;  // of a name or detail

const char* kPalette[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                          "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
// LabelColour computes its own colours from this index on, so colours can be added to the palette
// with no other change.
const size_t kPaletteSize = sizeof kPalette / sizeof *kPalette;

// The first `count` characters of text (UTF-8), with an ellipsis when cut.
std::string Shortened(const std::string& text, size_t count) {
  // A byte offset at the end of a character, so the cut cannot split a UTF-8 sequence.
  const size_t at = AfterCharacters(text, count);
  return at < text.size() ? text.substr(0, at) + "\u2026" : text;
}

// Seconds for a tooltip, short at any size.
std::string SecondsText(double seconds) {
  // So 2.5 gives "2.5000" and 2.5e9 gives "2.5000e+09".
  return fmt::format(seconds < 1e9 ? "{:.4f}" : "{:.4e}", seconds);
}

// Any bytes as shortened XML text.
std::string Shown(const std::string& bytes, size_t count = kShownCharacters) {
  // The order matters: decoding first gives UTF-8 to count characters in, and escaping last keeps
  // the cut from falling inside an entity such as &amp;.
  return XmlText(Shortened(DecodeUtf8OrCp1251(bytes), count));
}

// One label's values of a panel that can be drawn, with the run of each.
struct CleanSamples {
  // Parallel to runs: both grow together, and a run's values stay next to each other.
  std::vector<double> values;
  std::vector<int> runs;  // the run number of each value
  // Counts the runs that kept at least one value in Clean, not all runs given.
  size_t runCount = 0;
  size_t refused = 0;
};

// The values come as one flat list that runSizes divides. Sizes 2 and 3 with the values 1, NaN, 2,
// -1, 3 give the values 1, 2, 3 with the runs 1, 2, 2, a runCount of 2 and 2 refused.
CleanSamples Clean(const ChartSamples& samples) {
  CleanSamples clean;
  size_t at = 0;
  for (size_t r = 0; r < samples.runSizes.size(); ++r) {
    // A run without a given number takes its position, counted from 1.
    const int number = r < samples.runNumbers.size() ? samples.runNumbers[r] : int(r + 1);
    bool any = false;
    // The position in the flat list moves on for refused values too, so the next run starts at its
    // own first value. Sizes that add up to more than the list end with the list.
    for (size_t i = 0; i < samples.runSizes[r] && at < samples.values.size(); ++i, ++at) {
      const double value = samples.values[at];
      if (!std::isfinite(value) || value < 0) {
        ++clean.refused;
        continue;
      }
      clean.values.push_back(value);
      clean.runs.push_back(number);
      any = true;
    }
    clean.runCount += any ? 1 : 0;
  }
  return clean;
}

// A rotation's seconds as frames per second, so that faster is higher; a
// rotation of no time, or too short for a finite rate, is left out.
void ToFramesPerSecond(CleanSamples* samples) {
  CleanSamples rates;
  rates.runCount = samples->runCount;
  rates.refused = samples->refused;
  for (size_t i = 0; i < samples->values.size(); ++i) {
    // A time of 0 gives infinity here, which the test below turns into a refused value.
    const double rate = kFramesPerRotation / samples->values[i];
    if (samples->values[i] > 0 && std::isfinite(rate)) {
      rates.values.push_back(rate);
      rates.runs.push_back(samples->runs[i]);
    } else {
      ++rates.refused;
    }
  }
  *samples = std::move(rates);
}

// Where a panel is drawn and how its values map to it.
struct PanelFrame {
  double left, top;  // of the plot area
  // Empty until AddPanel has seen all values; Y must not be used before then.
  ChartAxis axis;
  bool frames;  // values in frames per second (rotations), else seconds
  // SVG counts y downwards, so larger values get smaller y. With the top at 90 and an axis from 0
  // to 10, the value 0 is at 280, 5 at 185 and 10 at 90. Despite its name the argument is in
  // frames per second when the panel is. The axis must have high above low.
  double Y(double seconds) const {
    return top + kPlotHeight - (seconds - axis.low) / (axis.high - axis.low) * kPlotHeight;
  }
};

// A value for a tooltip with its unit.
std::string ValueText(const PanelFrame& frame, double value) {
  return SecondsText(value) + (frame.frames ? " fps" : " s");
}

// The axis on the left, from zero upwards, in seconds or frames per second.
std::string ValueAxis(const PanelFrame& frame) {
  std::string svg;
  for (double tick : frame.axis.ticks) {
    const double y = frame.Y(tick);
    svg += fmt::format(
        "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{2:.1f}\" y2=\"{1:.1f}\" stroke=\"#ddd\"/>"
        "<text x=\"{3:.1f}\" y=\"{4:.1f}\" text-anchor=\"end\">{5}</text>\n",
        frame.left, y, frame.left + kPlotWidth, frame.left - 6, y + 4,
        TickText(tick, frame.axis.step));
  }
  // The axis title turns about its own anchor, which is why the same point is given both as its
  // position and as the centre of the rotation.
  const double middle = frame.top + kPlotHeight / 2;
  return svg + fmt::format(
                   "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" "
                   "fill=\"none\" stroke=\"#444\"/>\n"
                   "<text class=\"{}\" x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\" "
                   "transform=\"rotate(-90 {:.1f} {:.1f})\">{}</text>\n",
                   frame.left, frame.top, kPlotWidth, kPlotHeight,
                   frame.frames ? "fps-axis" : "seconds-axis", frame.left - 55, middle,
                   frame.left - 55, middle,
                   Tr(frame.frames ? kFramesAxis : kSecondsAxis));
}

// A vertical bar from low to high with caps, and a mark at the median.
std::string Interval(double x, double halfWidth, double low, double median, double high,
                     const std::string& colour, const char* cls) {
  // The heights are y positions already passed through PanelFrame::Y, not values. The caps reach
  // half as far to each side as the median's mark, so the median stands out.
  return fmt::format(
      "<g class=\"{0}\" stroke=\"{1}\" stroke-width=\"1.5\">"
      "<line x1=\"{2:.1f}\" y1=\"{3:.1f}\" x2=\"{2:.1f}\" y2=\"{4:.1f}\"/>"
      "<line x1=\"{5:.1f}\" y1=\"{3:.1f}\" x2=\"{6:.1f}\" y2=\"{3:.1f}\"/>"
      "<line x1=\"{5:.1f}\" y1=\"{4:.1f}\" x2=\"{6:.1f}\" y2=\"{4:.1f}\"/>"
      "<line x1=\"{7:.1f}\" y1=\"{8:.1f}\" x2=\"{9:.1f}\" y2=\"{8:.1f}\" stroke-width=\"3\"/>"
      "</g>\n",
      cls, colour, x, low, high, x - halfWidth / 2, x + halfWidth / 2, x - halfWidth, median,
      x + halfWidth);
}

// Every value as a dot, runs side by side, and the interquartile range beside them.
std::string Points(const PanelFrame& frame, const CleanSamples& samples, double left, double width,
                   const std::string& name, const std::string& colour) {
  std::string svg;
  // The runs' numbers in the order met: each gets its own position.
  size_t run = 0;
  for (size_t i = 0; i < samples.values.size(); ++i) {
    // Relies on a run's values being adjacent; a change of number starts the next position,
    // whatever the numbers are.
    if (i > 0 && samples.runs[i] != samples.runs[i - 1]) ++run;
    // Runs spread from 15 to 60 percent of the width, clear of the interval at 80. Three runs in a
    // width of 100 stand at 15, 37.5 and 60. A single run goes to the middle, which also avoids
    // dividing by zero.
    const double share = samples.runCount <= 1 ? 0.5 : double(run) / (samples.runCount - 1);
    svg += fmt::format(
        "<circle class=\"measurement\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\" fill=\"{}\" "
        "fill-opacity=\"0.7\"><title>{}, run {}: {}</title></circle>\n",
        left + width * (0.15 + 0.45 * share), frame.Y(samples.values[i]), colour, name,
        samples.runs[i], ValueText(frame, samples.values[i]));
  }
  // Needs at least one value; AddPanel skips labels that have none.
  const Quartiles q = QuartilesOf(samples.values);
  return svg + Interval(left + width * 0.8, std::min(8.0, width * 0.1), frame.Y(q.lower),
                        frame.Y(q.median), frame.Y(q.upper), colour, "iqr");
}

// A box from the first to the third quartile with the median, whiskers to
// the furthest values within 1.5 IQR, and the most extreme outlier each side.
std::string Box(const PanelFrame& frame, std::vector<double> values, size_t runCount, double left,
                double width, const std::string& name, const std::string& colour) {
  // Sorts its own copy. The quantiles, the whisker searches and the extremes below all depend on
  // this order.
  std::sort(values.begin(), values.end());
  const double q1 = SortedQuantile(values, 0.25), median = SortedQuantile(values, 0.5),
               q3 = SortedQuantile(values, 0.75);
  // For 1, 2, 3, 4, 20 with quartiles 2, 3 and 4 the range is 2 and the fences are -1 and 7. The
  // whiskers then go from 1 to 4, and 20 is the one outlier.
  const TukeyFences fences = FencesOf({q1, median, q3});
  const auto inside = [&](double value) { return !fences.Outside(value); };
  // Searched from each end towards the middle, so the first value inside the fences is the
  // furthest. The values must not be empty, as the result is dereferenced at once.
  const double low = *std::find_if(values.begin(), values.end(), inside);
  const double high = *std::find_if(values.rbegin(), values.rend(), inside);
  const size_t outliers =
      std::count_if(values.begin(), values.end(), [&](double value) { return !inside(value); });
  const double center = left + width / 2, half = std::min(20.0, width * 0.25);
  std::string svg = fmt::format(
      "<g class=\"box\"><title>{}: {} runs, {} values, median {}, quartiles {} to {}, {} "
      "outliers</title>\n",
      name, runCount, values.size(), ValueText(frame, median), ValueText(frame, q1),
      ValueText(frame, q3), outliers);
  svg +=
      Interval(center, half / 2, frame.Y(low), frame.Y(median), frame.Y(high), colour, "whiskers");
  // The third quartile is the higher value and so the top edge. The height is at least 0.5, so a
  // box whose quartiles are equal can still be seen.
  svg += fmt::format(
      "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"{}\" "
      "fill-opacity=\"0.35\" stroke=\"{}\"/>\n"
      "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\" "
      "stroke-width=\"3\"/>\n",
      center - half, frame.Y(q3), 2 * half, std::max(0.5, frame.Y(q1) - frame.Y(q3)), colour,
      colour, center - half, frame.Y(median), center + half, frame.Y(median), colour);
  // At most one circle per side is drawn however many outliers there are, which keeps the picture
  // small; their full number is in the tooltip and above the plot.
  for (double extreme : {values.front(), values.back()}) {
    if (inside(extreme)) continue;
    svg += fmt::format(
        "<circle class=\"outlier\" cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\" fill=\"none\" "
        "stroke=\"{}\"/>\n",
        center, frame.Y(extreme), colour);
  }
  if (outliers > 0) {
    svg += fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\" font-size=\"9\">{} outliers"
        "</text>\n",
        center, frame.top - 4, outliers);
  }
  return svg + "</g>\n";
}

}  // namespace

// The same index gives the same colour each time, so legend and panels agree without sharing any
// state.
std::string LabelColour(size_t index) {
  if (index < kPaletteSize) return kPalette[index];
  // HSL with saturation 0.65 and lightness 0.42, as RGB.
  const double hue = std::fmod(index * 137.508, 360.0) / 60.0;
  // This is 0.84 * 0.65 = 0.546, and base is 0.42 - 0.273 = 0.147. Index 10 has the hue 1375.08
  // mod 360 = 295.08 degrees, or 4.918 sixths, so row 4 of the table applies and the colour is
  // #a525b1.
  const double chroma = (1 - std::abs(2 * 0.42 - 1)) * 0.65;
  const double second = chroma * (1 - std::abs(std::fmod(hue, 2.0) - 1));
  const double base = 0.42 - chroma / 2;
  const double rgb[6][3] = {{chroma, second, 0}, {second, chroma, 0}, {0, chroma, second},
                            {0, second, chroma}, {second, 0, chroma}, {chroma, 0, second}};
  // The whole part of the hue picks the sixth of the colour circle, and with it which channel is
  // strongest and which is lowest.
  const double* c = rgb[static_cast<int>(hue) % 6];
  const auto channel = [&](int i) { return static_cast<int>(std::lround((c[i] + base) * 255)); };
  return fmt::format("#{:02x}{:02x}{:02x}", channel(0), channel(1), channel(2));
}

CChartWriter::CChartWriter(const std::vector<std::string>& names,
                           const std::vector<std::string>& details, size_t panelCount,
                           const std::vector<std::string>& notes)
    : m_names(names), m_details(details), m_notes(notes), m_panelCount(panelCount) {}

// Two names, three panels and one note give 96 above the panels, two rows of 300, 18 for the note
// and 20 to spare: 734. An odd last panel takes a full row. This uses the promised number of
// panels, so adding more would draw below the picture's end.
double CChartWriter::Height() const {
  // AddPanel computes the same top for its first row; the two must change together.
  const double panelsTop = kLegendTop + kLineHeight * m_names.size() + 10;
  return panelsTop + kPanelHeight * ((m_panelCount + 1) / 2) + kLineHeight * m_notes.size() + 20;
}

std::string CChartWriter::Legend() const {
  std::string svg;
  for (size_t i = 0; i < m_names.size(); ++i) {
    const double y = kLegendTop + kLineHeight * i;
    // There may be fewer details than names; the rest are drawn with the name alone.
    const std::string detail = i < m_details.size() ? m_details[i] : "";
    svg += fmt::format(
        "<g class=\"legend\"><rect x=\"20\" y=\"{:.1f}\" width=\"12\" height=\"12\" "
        "fill=\"{}\"/><text x=\"40\" y=\"{:.1f}\"><tspan font-weight=\"bold\">{}</tspan> {}"
        "</text></g>\n",
        y - 10, LabelColour(i), y, Shown(m_names[i]), Shown(detail));
  }
  return svg;
}

// Panels fill the rows from left to right in the order of the calls. The panel is taken by value,
// so its samples can be freed while it is drawn.
void CChartWriter::AddPanel(ChartPanel panel) {
  const double panelLeft = kPanelWidth * (m_panelsDrawn % 2);
  const double panelTop =
      kLegendTop + kLineHeight * m_names.size() + 10 + kPanelHeight * (m_panelsDrawn / 2);
  ++m_panelsDrawn;
  PanelFrame frame{panelLeft + kPlotLeft, panelTop + kPlotTop, {}, panel.framesPerSecond};
  std::string& svg = m_panels;
  // This group is closed on both ways out, at the early return for an empty panel and at the end.
  svg += fmt::format(
      "<g class=\"panel\"><text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"13\" "
      "font-weight=\"bold\">{}</text>\n",
      frame.left, panelTop + 20, Shown(panel.title));

  std::vector<CleanSamples> labels;
  // Start values that the first drawable value replaces. If none comes, the minimum stays above
  // the maximum, which is the test for an empty panel below.
  double minimum = INFINITY, maximum = -INFINITY;
  size_t refused = 0;
  for (ChartSamples& samples : panel.labels) {
    labels.push_back(Clean(samples));
    // Cleaned, the samples go: a million runs' are large.
    samples = {};
    // Must come before the extremes are taken, as the axis has to be in the unit that is drawn. It
    // can refuse more values, so the refused are added up after it.
    if (frame.frames) ToFramesPerSecond(&labels.back());
    refused += labels.back().refused;
    for (double value : labels.back().values) {
      minimum = std::min(minimum, value);
      maximum = std::max(maximum, value);
    }
  }
  const double noteY = frame.top + kPlotHeight + 50;
  // Written before the return for an empty panel, so that a panel whose values were all refused
  // still says so.
  if (refused > 0) {
    svg += fmt::format(
        "<text class=\"refused\" x=\"{:.1f}\" y=\"{:.1f}\">{}</text>\n", frame.left, noteY,
        XmlText(LeftOutValues(refused)));
  }
  if (minimum > maximum) {
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\">{}</text></g>\n", frame.left + 20,
                       frame.top + kPlotHeight / 2, XmlText(Tr(kNoMeasurements)));
    return;
  }
  // From zero, so that heights compare as the times do.
  frame.axis = NiceAxis(0, maximum);
  svg += ValueAxis(frame);

  const double column = kPlotWidth / std::max<size_t>(1, labels.size());
  for (size_t l = 0; l < labels.size(); ++l) {
    const double left = frame.left + column * l;
    const std::string colour = LabelColour(l);
    const std::string name = l < m_names.size() ? Shown(m_names[l]) : "";
    // The name under a column is cut to about one character per 7 units of width, but not below 3:
    // a column 70 wide shows 10 characters. The tooltips use the longer form made above.
    svg += fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\" fill=\"{}\">{}</text>\n",
        left + column / 2, frame.top + kPlotHeight + 16, colour,
        Shown(l < m_names.size() ? m_names[l] : "", std::max<size_t>(3, column / 7)));
    CleanSamples& samples = labels[l];
    // The label keeps its column and its name, so the others stay in place and the gap can be
    // seen.
    if (samples.values.empty()) continue;
    // Passing either limit is enough: many runs would crowd the dots' positions, and many values
    // would make the file large. A box has a bounded number of elements.
    if (samples.runCount > kRunLimit || samples.values.size() > kPointLimit) {
      svg += Box(frame, std::move(samples.values), samples.runCount, left, column, name, colour);
    } else {
      svg += Points(frame, samples, left, column, name, colour);
    }
  }
  svg += "</g>\n";
}

// Can be called repeatedly, as it only joins what AddPanel has gathered with a newly made legend
// and notes.
std::string CChartWriter::Element() const {
  const double height = Height();
  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1:.0f}\" "
      "viewBox=\"0 0 {0} {1:.0f}\" font-family=\"sans-serif\" font-size=\"11\" role=\"img\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      "<text x=\"20\" y=\"24\" font-size=\"15\" font-weight=\"bold\">{2}</text>\n",
      kWidth, height,
      XmlText(Tr(kMeasurementsChartTitle)));
  svg += Legend() + m_panels;
  // Counted from the bottom, while the panels are placed from the top. At a height of 734 a single
  // note stands at 706, below the last row's end at 696.
  const double notesTop = height - 10 - kLineHeight * m_notes.size();
  for (size_t i = 0; i < m_notes.size(); ++i) {
    // Notes are escaped but, unlike names and details, neither decoded nor shortened.
    svg += fmt::format("<text class=\"note\" x=\"20\" y=\"{:.1f}\">{}</text>\n",
                       notesTop + kLineHeight * i, XmlText(m_notes[i]));
  }
  return svg + "</svg>\n";
}

// For a file of its own. Inside an HTML page Element is the one to use, since an XML declaration
// does not belong in the middle of a page.
std::string CChartWriter::Document() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Element();
}

}  // namespace kalvor
