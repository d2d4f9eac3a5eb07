#include "bench/numbered_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bench/texts.h"
#include "bench/ticks.h"

namespace kalvor {
namespace {

// The lines 1 to last of format with the figures of figureOf(number), each
// against CSummaryFormat's line for the same values; counts the lines that
// differ, naming the first.
template <typename FigureOf>
void ExpectSameLines(const char* format, int last, FigureOf figureOf) {
  CNumberedLines lines(format);
  const CSummaryFormat whole(format);
  int differing = 0;
  for (int number = 1; number <= last; ++number) {
    const double figure = figureOf(number);
    const int length = lines.Next(figure);
    char expected[kSummaryLineSize];
    const int expectedLength = whole.Format(expected, number, figure);
    const std::string line(lines.Line());
    if ((line != expected || length != expectedLength) && differing++ == 0) {
      ADD_FAILURE() << "line " << number << " of \"" << format << "\" with " << figure << ": \""
                    << line << "\" (" << length << "), not \"" << expected << "\" ("
                    << expectedLength << ")";
    }
  }
  EXPECT_EQ(differing, 0) << format;
}

// The numbers grow a digit at each power of ten up to 100,000, under
// figures of whole milliseconds, their averages' fractions, and values only
// general formatting writes (cut when too long).
TEST(NumberedLinesTest, EveryLineAsTheWholeFormatWritesIt) {
  const auto varied = [](int number) {
    switch (number % 7) {
      case 0:
        return TicksToSeconds(static_cast<uint32_t>(number) * 7919u);
      case 1:
        return 0.0;
      case 2:
        return number / 3.0;
      case 3:
        return 1e300;
      case 4:
        return -0.0;
      case 5:
        return static_cast<double>(NAN);
      default:
        return TicksToSeconds(UINT32_MAX - static_cast<uint32_t>(number));
    }
  };
  for (const char* format : {texts::kRotationItem.c_str(), texts::kRenderItem.c_str()}) {
    ExpectSameLines(format, 100000, varied);
  }
}

// Text around the directives in each place, and texts so long that the
// number or the figure is cut at the end of the line: the lines with a
// one-digit number and a nine-column figure just fill it, or are one
// character too long.
TEST(NumberedLinesTest, TextBeforeBetweenAndAfterAndCutLines) {
  const std::string filling = "%d" + std::string(35, '.') + "%9.4f s";
  const std::string overfull = "%d" + std::string(36, '.') + "%9.4f s";
  const char* const formats[] = {
      "item %d took %9.4f s",
      "%d%9.4f",
      "%d. a text long enough that the figure is cut: %9.4f",
      "%d. a text long enough that the figure no longer fits %9.4f",
      "a text so long that its number is cut at the end of its line %d %9.4f",
      filling.c_str(),
      overfull.c_str(),
  };
  for (const char* format : formats) {
    ExpectSameLines(format, 1200, [](int number) { return TicksToSeconds(number * 37u); });
    ExpectSameLines(format, 20, [](int) { return 1e300; });
  }
}

}  // namespace
}  // namespace kalvor
