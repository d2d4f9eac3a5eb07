/*
 * Builds charts from made-up samples, example logs and hand-set estimates, then parses the SVG and
 * checks the number, place and text of its elements. Runs makes the samples, Chart passes them
 * panel by panel to the writer, and Find with OfClass picks elements out of the parsed tree by
 * their class attribute, so the tests depend on those class names. The tests of whole plots go
 * from ExampleLog through ParseLog to SvgPlot, while the forest plot gets its estimates from
 * Tested. Elements found are pointers into the XMLDocument, which has to outlive them.
 */
#include "report/views/svg_chart.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <functional>
#include <set>

#include "report/input/log_parser.h"
#include "report/views/forest_plot.h"
#include "report/views/svg_plot.h"
#include "sample_logs.h"

using namespace kalvor;

namespace {

// `runs` runs of `perRun` values each, spread over [base, 1.2 base).
ChartSamples Runs(size_t runs, size_t perRun, double base) {
  ChartSamples samples;
  for (size_t r = 0; r < runs; ++r) {
    for (size_t i = 0; i < perRun; ++i) {
      // Scattered but the same at each call, with no random numbers: for base 1 the first three
      // values are 1, about 1.1236 and about 1.0472.
      samples.values.push_back(base * (1 + 0.2 * std::fmod((r * perRun + i) * 0.618034, 1.0)));
    }
    // The values lie in one flat list and only the run sizes tell where each run ends, so the
    // sizes must add up to the number of values.
    samples.runSizes.push_back(perRun);
    samples.runNumbers.push_back(int(r + 1));
  }
  return samples;
}

std::string Chart(const std::vector<std::string>& names, const std::vector<ChartPanel>& panels) {
  // The writer is told the number of panels before the first is added, so it has to equal the
  // number of AddPanel calls that follow.
  CChartWriter writer(names, std::vector<std::string>(names.size(), "a.log"), panels.size(),
                      {"note"});
  for (const ChartPanel& panel : panels) writer.AddPanel(panel);
  return writer.Document();
}

// Every element below root for which keep(element) holds.
std::vector<const tinyxml2::XMLElement*> Find(
    const tinyxml2::XMLElement* root,
    const std::function<bool(const tinyxml2::XMLElement*)>& keep) {
  std::vector<const tinyxml2::XMLElement*> found;
  // Goes depth first, an element before those inside it, so results come in document order and
  // tests can use indices such as circles[0]. Elements inside a match are searched as well; root
  // itself is not tested.
  for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (keep(e)) found.push_back(e);
    const auto below = Find(e, keep);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

// Compares the whole attribute, so "forest-row" would not find "forest-row overall". The predicate
// keeps the pointer and not a copy, so cls must live as long as it does; the callers pass
// literals.
std::function<bool(const tinyxml2::XMLElement*)> OfClass(const char* cls) {
  return [cls](const tinyxml2::XMLElement* e) {
    return e->Attribute("class") && std::string(e->Attribute("class")) == cls;
  };
}

TEST(SvgChartTest, OneColourAndOneLegendEntryPerLabel) {
  const std::string svg =
      Chart({"A", "B", "C"},
            {{"open", false, {Runs(3, 1, 1.0), Runs(2, 1, 2.0), Runs(4, 1, 3.0)}},
             {"rotation, edges", true, {Runs(3, 4, 10.0), Runs(2, 4, 12.0), Runs(4, 4, 11.0)}}});
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse(svg.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr();
  EXPECT_EQ(Find(document.RootElement(), OfClass("legend")).size(), 3u);
  const auto circles = Find(document.RootElement(), OfClass("measurement"));
  // One circle per value: 9 opens from 3 + 2 + 4 runs, and 36 rotations at four per run, 45
  // together.
  ASSERT_EQ(circles.size(), 3 + 2 + 4 + 4 * (3 + 2 + 4u));
  std::set<std::string> fills;
  for (const auto* circle : circles) fills.insert(circle->Attribute("fill"));
  // Comparing sets shows both that each label keeps its colour across the panels and that no other
  // colour is used.
  EXPECT_EQ(fills, std::set<std::string>({LabelColour(0), LabelColour(1), LabelColour(2)}));
  EXPECT_EQ(Find(document.RootElement(), OfClass("iqr")).size(), 6u) << "an error bar each";

  std::set<std::string> colours;
  for (size_t i = 0; i < 200; ++i) colours.insert(LabelColour(i));
  EXPECT_EQ(colours.size(), 200u);
}

TEST(SvgChartTest, SecondsStartAtZeroAndRotationsRiseWithTheirFramesPerSecond) {
  // 10 s and 14 s, as a rotation (36 and about 25.7 frames per second) and as an open.
  const std::string svg = Chart({"A"}, {{"rotation, edges", true, {{{10.0, 14.0}, {2}, {1}}}},
                                        {"open", false, {{{10.0, 14.0}, {2}, {1}}}}});
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse(svg.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr();
  EXPECT_EQ(Find(document.RootElement(), OfClass("fps-axis")).size(), 1u);
  EXPECT_EQ(Find(document.RootElement(), OfClass("seconds-axis")).size(), 1u);
  // Matches text elements by their entire content, so "0" does not count "10". GetText gives null
  // for an element without text, hence the check before the string is made.
  const auto text = [&](const char* content) {
    return Find(document.RootElement(), [content](const tinyxml2::XMLElement* e) {
      return std::string(e->Name()) == "text" && e->GetText() &&
             std::string(e->GetText()) == content;
    });
  };
  EXPECT_EQ(text("0").size(), 2u) << "each axis from zero: " << svg;
  const auto circles = Find(document.RootElement(), OfClass("measurement"));
  ASSERT_EQ(circles.size(), 4u);
  const auto y = [&](size_t i) { return circles[i]->DoubleAttribute("cy"); };
  // SVG's y grows downwards, so a smaller cy is higher up. The 10 s rotation, at 36 frames per
  // second, must stand above the 14 s one, while on the seconds axis of the open 10 s lies below
  // 14 s.
  EXPECT_LT(y(0), y(1)) << "the faster rotation higher";
  EXPECT_GT(y(2), y(3)) << "the shorter open lower";
  EXPECT_NE(svg.find("36.0000 fps"), std::string::npos) << svg;
}

TEST(SvgChartTest, ManyRunsBecomeBoxPlotsOfBoundedSize) {
  // Six panels in which A has the given number of runs and B always three, five values to a run.
  // Only A can pass the limit, so B shows that a short label is still drawn value by value beside
  // a box.
  const auto chart = [](size_t runs) {
    std::vector<ChartPanel> panels;
    for (const char* title : {"open", "zoom", "rotation, edges", "display-mode switch",
                              "regenerations", "rotation, shaded"}) {
      panels.push_back({title, false, {Runs(runs, 5, 1.0), Runs(3, 5, 1.1)}});
    }
    return Chart({"A", "B"}, panels);
  };
  tinyxml2::XMLDocument twenty, more;
  ASSERT_EQ(twenty.Parse(chart(kRunLimit).c_str()), tinyxml2::XML_SUCCESS);
  // kRunLimit is the last number of runs drawn as single values; one more turns them into a box.
  // Both sides are tested so that a shift by one shows.
  ASSERT_EQ(more.Parse(chart(kRunLimit + 1).c_str()), tinyxml2::XML_SUCCESS);
  EXPECT_EQ(Find(twenty.RootElement(), OfClass("box")).size(), 0u);
  EXPECT_EQ(Find(twenty.RootElement(), OfClass("measurement")).size(), 6 * 5 * (kRunLimit + 3));
  EXPECT_EQ(Find(more.RootElement(), OfClass("box")).size(), 6u);
  // Only B's circles remain, 6 panels with 3 runs of 5 values, which makes 90; A has one box per
  // panel instead.
  EXPECT_EQ(Find(more.RootElement(), OfClass("measurement")).size(), 6 * 5 * 3u);

  const std::string big = chart(3000);
  EXPECT_LT(big.size(), 40000u);
  // Thousands more runs may add fewer than 500 bytes, which leaves no room for an element per run.
  EXPECT_LT(big.size(), chart(kRunLimit + 1).size() + 500) << "does not grow with the runs";
}

TEST(SvgChartTest, ValidXmlWhateverTheBytesOfNamesAndDetails) {
  // The second name needs its length of 4 given, because it holds a zero byte at which the string
  // would otherwise end. The last ends in ff, a byte that UTF-8 does not use.
  const std::vector<std::string> names = {"\xcf\xe0\xef\xea\xe0 <&>", std::string("\x01\"\0'", 4),
                                          "\xd0\x9f\xd1\x83\xd1\x82\xd1\x8c", "\xef\xbf\xbe\xff"};
  CChartWriter writer(names, {"C:\\\xcf\xe0\xef\xea\xe0\\Kalvor.log", "\xc0", "", ""}, 1,
                      {"note \xff"});
  writer.AddPanel(
      {"\xff title", true, {Runs(2, 2, 1.0), Runs(2, 2, 1.0), Runs(30, 2, 1.0), Runs(1, 1, 1.0)}});
  for (const std::string& svg : {writer.Document(), writer.Element()}) {
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(svg.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr();
    EXPECT_STREQ(document.RootElement()->Name(), "svg");
  }
  // rfind from position 0 can only match at the very start, so this means "begins with". An XML
  // declaration may stand only at the start of a document, so an element put inside a page must
  // not bring one.
  EXPECT_EQ(writer.Element().rfind("<svg ", 0), 0u) << "an element a page can hold";
  // Windows-1251 shown as its letters.
  EXPECT_NE(writer.Element().find("\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0 &lt;&amp;&gt;"),
            std::string::npos);
  EXPECT_NE(writer.Element().find("C:\\\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0\\Kalvor.log"),
            std::string::npos);
}

TEST(SvgChartTest, RefusesValuesThatAreNotFiniteOrBelowZero) {
  CChartWriter writer({"A"}, {""}, 3, {});
  // NaN, infinity and -0.5 are refused and 1.0 and 1.2 drawn. The run size stays 5, since it
  // counts the values given and not those drawn.
  writer.AddPanel({"open", false, {{{1.0, NAN, INFINITY, -0.5, 1.2}, {5}, {1}}}});
  writer.AddPanel({"zoom", false, {{{NAN}, {1}, {1}}}});
  // A rotation of no time has no frames per second.
  writer.AddPanel({"rotation, edges", true, {{{0.0, 4e-324, 12.0}, {3}, {1}}}});
  // 4e-324 is above zero and finite, but a rate divided by it overflows to infinity, so it is
  // refused along with 0.0 and only 12.0 is drawn.
  const std::string svg = writer.Document();
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse(svg.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr();
  for (const char* bad : {"nan", "inf", "-0.5"}) EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
  // Two values left of the open, none of the zoom and one of the rotation. The zoom panel, with
  // nothing to draw, is where "no measurements" comes from.
  EXPECT_EQ(Find(document.RootElement(), OfClass("measurement")).size(), 3u);
  const auto refused = Find(document.RootElement(), OfClass("refused"));
  ASSERT_EQ(refused.size(), 3u);
  const char* const counts[] = {"3", "1", "2"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(refused[i]->GetText()),
              std::string(counts[i]) +
                  " values left out: not finite, below zero, or a rotation too short for a rate");
  }
  EXPECT_NE(svg.find("no measurements"), std::string::npos);
}

// count runs of the example, and one whose summary lacks an item when damaged.
std::string ExampleLog(int count, bool damaged = false) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    const std::vector<std::string> run = ExampleRunLines();
    lines.insert(lines.end(), run.begin(), run.end());
  }
  if (damaged) {
    std::vector<std::string> run = ExampleRunLines("10/6/2011");
    // The text must be exactly a line of ExampleRunLines, spaces included: erase needs an element
    // that exists, and find gives end() when there is no match. Change both together.
    run.erase(std::find(run.begin(), run.end(), "2. Вращение сборки:    1.3910"));
    lines.insert(lines.end(), run.begin(), run.end());
  }
  return LogBytes(lines);
}

TEST(SvgPlotTest, DrawsTheTestMeasurementsOfComparedRunsOnly) {
  const std::vector<LabelledLog> logs = {{"A", "a.log", ParseLog(ExampleLog(2, true))},
                                         {"B", "b.log", ParseLog(ExampleLog(1))}};
  // The damaged run is still parsed and counted; leaving it out of the drawing is the work of the
  // plot.
  ASSERT_EQ(logs[0].log.runs.size(), 3u);
  const std::string svg = SvgPlot(logs, Analyse(logs, 0));
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse(svg.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr();
  // Each run: open, zoom, the second rotation of the edges (the first is its warm-up), the
  // display-mode switch, no regenerations, and the one rotation of the shaded model.
  EXPECT_EQ(Find(document.RootElement(), OfClass("measurement")).size(), 5 * (2 + 1u));
  // The regenerations have no values but keep their panel, so there are six panels although five
  // have circles.
  EXPECT_EQ(Find(document.RootElement(), OfClass("panel")).size(), 6u);
  // One for the rotation of the edges and one for that of the shaded model; the other panels are
  // in seconds.
  EXPECT_EQ(Find(document.RootElement(), OfClass("fps-axis")).size(), 2u);
  EXPECT_NE(svg.find("2 runs (1 damaged or incomplete left out), a.log"), std::string::npos);
  EXPECT_EQ(svg.find("1.4220"), std::string::npos) << "a warm-up drawn";

  const std::string element = SvgPlotElement(logs);
  EXPECT_EQ(element.rfind("<svg ", 0), 0u);
  // The file: the comparison's picture first, then the same measurements.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  const size_t forest = svg.find("<svg y=\"0\" class=\"forest\"");
  // Inside the file the tag may carry further attributes right after "<svg", as the forest's has y
  // and class. Dropping those four characters lets the rest of the element be found unchanged.
  const size_t measurements = svg.find(element.substr(4));
  ASSERT_NE(forest, std::string::npos) << svg;
  ASSERT_NE(measurements, std::string::npos);
  EXPECT_LT(forest, measurements);
}

TEST(SvgPlotTest, ThousandsOfRunsUnderAWindowsFolderNameGiveASmallValidChart) {
  const std::vector<LabelledLog> logs = {
      {"\xcf\xe0\xef\xea\xe0", "D:\\\xcf\xe0\xef\xea\xe0\\Kalvor.log", ParseLog(ExampleLog(3000))},
      {"B", "b.log", ParseLog(ExampleLog(3))}};
  const std::string svg = SvgPlot(logs, Analyse(logs, 0));
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse(svg.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr();
  EXPECT_LT(svg.size(), 40000u);
  // The 3000 runs give one box for each of the five series that have values; the label with three
  // runs is drawn value by value and adds none.
  EXPECT_EQ(Find(document.RootElement(), OfClass("box")).size(), 5u) << "no regenerations";
  EXPECT_NE(svg.find("D:\\\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0\\Kalvor.log"),
            std::string::npos);
}

// An estimate of the given ratio and interval, tested.
Estimate Tested(double ratio, double low, double high, bool equivalent = false) {
  Estimate e;
  e.tested = true;
  e.ratio = ratio;
  e.low = low;
  e.high = high;
  // Significant when the whole interval lies on one side of 1: 1.20 to 1.40 is, 0.90 to 1.15 is
  // not.
  e.significant = low > 1 || high < 1;
  e.equivalent = equivalent;
  return e;
}

TEST(ForestPlotTest, EachSeriesOnOneSideOfZeroWithTheBandOfSameness) {
  const std::vector<LabelledLog> logs = {{"old", "a.log", {}}, {"new", "b.log", {}}};
  // Left empty, as are the parsed logs: the figures expected in the plot come from the comparison
  // alone.
  Analysis analysis;
  LabelComparison comparison;
  // An index into logs, so the plot speaks of "new"; the directions "new slower" and "new faster"
  // checked below depend on it.
  comparison.label = 1;
  comparison.composite = Tested(1.10, 1.05, 1.15);
  comparison.series[0] = Tested(1.30, 1.20, 1.40);        // open: slower
  comparison.series[1] = Tested(0.80, 0.75, 0.85);        // zoom: faster
  comparison.series[2] = Tested(1.00, 0.99, 1.01, true);  // the same
  comparison.series[3] = Tested(3.00, 2.50, INFINITY);    // far and open above
  // regenerations untested
  comparison.series[5] = Tested(1.02, 0.90, 1.15);  // not decided
  const std::string svg = ForestPlot(logs, analysis, comparison);
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse(svg.c_str()), tinyxml2::XML_SUCCESS) << document.ErrorStr();
  const tinyxml2::XMLElement* root = document.RootElement();
  EXPECT_EQ(root->DoubleAttribute("height"), kForestPlotHeight);
  for (const char* bad : {"nan", "inf"}) EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
  const auto zeros = Find(root, OfClass("zero-line"));
  ASSERT_EQ(zeros.size(), 1u);
  const double zero = zeros[0]->DoubleAttribute("x1");
  const auto band = Find(root, OfClass("equivalence-band"));
  ASSERT_EQ(band.size(), 1u);
  const double bandLeft = band[0]->DoubleAttribute("x");
  const double bandRight = bandLeft + band[0]->DoubleAttribute("width");
  EXPECT_LT(bandLeft, zero);
  EXPECT_GT(bandRight, zero);
  EXPECT_NE(svg.find(">0 %<"), std::string::npos);
  EXPECT_NE(svg.find("new slower →"), std::string::npos);
  EXPECT_NE(svg.find("← new faster"), std::string::npos);

  // The overall row on top, then the series in order; each estimate's dot.
  const auto rows = Find(root, [](const tinyxml2::XMLElement* e) {
    return e->Attribute("class") && std::string(e->Attribute("class")).rfind("forest-row", 0) == 0;
  });
  // The overall row and six series, the untested one included. Row i + 1 is therefore series[i]:
  // the untested series[4] is row 5.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_STREQ(rows[0]->Attribute("class"), "forest-row overall");
  // Gives NaN for a row without a dot. Comparisons with NaN are false, so a dot missing where one
  // is expected fails its check as well.
  const auto dot = [&](size_t row) {
    const auto dots = Find(rows[row], OfClass("estimate"));
    return dots.empty() ? NAN : dots[0]->DoubleAttribute("cx");
  };
  EXPECT_GT(dot(0), zero);
  EXPECT_GT(dot(1), dot(0)) << "30 % slower beyond 10 %";
  EXPECT_LT(dot(2), zero) << "faster to the left";
  // A ratio of exactly 1 belongs on the zero line; the tolerance of 2 units leaves room for
  // rounded coordinates.
  EXPECT_NEAR(dot(3), zero, 2.0);
  EXPECT_GT(dot(4), dot(1)) << "three times slower furthest right";
  EXPECT_TRUE(std::isnan(dot(5))) << "no dot where nothing was compared";
  // The row that was not compared must still say something: its second text may not be empty. Both
  // text elements have to be direct children of the row, in this order.
  EXPECT_NE(std::string(rows[5]->FirstChildElement("text")->NextSiblingElement("text")->GetText()),
            "");
  EXPECT_NE(svg.find("not compared"), std::string::npos);
  // An interval open above runs to the axis's end with an arrow.
  EXPECT_NE(
      Find(rows[4], [](const tinyxml2::XMLElement* e) { return std::string(e->Name()) == "path"; })
          .size(),
      0u);
  EXPECT_NE(svg.find("3.0× slower"), std::string::npos);
}

}  // namespace
