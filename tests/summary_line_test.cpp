#include "bench/summary_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/texts.h"
#include "bench/ticks.h"
#include "platform/platform.h"

namespace kalvor {
namespace {

std::string Formatted(double value) {
  char text[kSummaryLineSize];
  FormatText(text, sizeof text, "%9.4f", value);
  return text;
}

std::string Figure(double value) {
  char text[kSummaryLineSize];
  const int length = FormatFigure(value, text, sizeof text);
  EXPECT_EQ(static_cast<size_t>(length), std::string(text).size()) << value;
  return text;
}

// Counts the values whose figure differs from FormatText's, naming the first.
template <typename Values>
void ExpectSameFigures(const Values& values, const char* what) {
  int differing = 0;
  for (const double value : values) {
    const std::string figure = Figure(value), formatted = Formatted(value);
    if (figure != formatted && differing++ == 0) {
      ADD_FAILURE() << what << ": " << value << " gives \"" << figure << "\", not \"" << formatted
                    << "\"";
    }
  }
  EXPECT_EQ(differing, 0) << what;
}

TEST(FormatFigureTest, EveryTimeUpTo100000MsAndTheCounterTop) {
  std::vector<double> times;
  for (uint32_t ms = 0; ms <= 100000; ++ms) times.push_back(TicksToSeconds(ms));
  for (uint32_t ms = UINT32_MAX - 20000; ms != 0; ++ms) times.push_back(TicksToSeconds(ms));
  // Across the whole counter, a step prime to every power of ten.
  for (uint64_t ms = 100001; ms <= UINT32_MAX; ms += 65537) {
    times.push_back(TicksToSeconds(static_cast<uint32_t>(ms)));
  }
  ExpectSameFigures(times, "whole milliseconds");
}

// An average is a sum of times over a count: any double from 0 to the
// largest time, and ties and values beside them where the product rounds.
TEST(FormatFigureTest, AveragesOfEveryCountAndTheirTies) {
  std::vector<double> averages;
  std::mt19937_64 random(30);
  std::uniform_real_distribution<double> time(0.0, TicksToSeconds(UINT32_MAX));
  for (int i = 0; i < 200000; ++i) averages.push_back(time(random));
  const int counts[] = {1, 2, 3, 7, 9, 1000, 999999, INT_MAX - 1, INT_MAX};
  for (const int count : counts) {
    for (const uint32_t ms : {1u, 37u, 999u, 1001u, 65537u, UINT32_MAX}) {
      // The sum of count times of ms each, and one millisecond more.
      const double sum = static_cast<double>(count) * TicksToSeconds(ms);
      averages.push_back(sum / count);
      averages.push_back((sum + 0.001) / count);
    }
  }
  // 2^-5 and its odd multiples are exact halves of a ten-thousandth.
  for (int k = 1; k < 4000; k += 2) {
    const double tie = k / 32.0;
    averages.insert(averages.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9)});
  }
  ExpectSameFigures(averages, "averages");
}

TEST(FormatFigureTest, ValuesBeyondTheDigitsGoToFormatText) {
  const double values[] = {0.0,    -0.0,     -1.0, 99999999.99994, 99999999.99996, 1e8, 1e16, 1e300,
                           -1e300, INFINITY, NAN};
  ExpectSameFigures(values, "beyond");
}

TEST(FormatFigureTest, CutsAsFormatTextDoes) {
  for (const double value : {2.313, 4294967.295, 99999999.99996, 1e300}) {
    for (const int size : {1, 2, 5, 9, 10, 13, 14, 15}) {
      char figure[kSummaryLineSize], formatted[kSummaryLineSize];
      const int length = FormatFigure(value, figure, size);
      EXPECT_EQ(length, FormatText(formatted, size, "%9.4f", value)) << value << " in " << size;
      EXPECT_STREQ(figure, formatted) << value << " in " << size;
    }
  }
}

// Every format of the summary with the extremes of its values, against the
// same line from FormatText.
TEST(SummaryFormatTest, EveryFormatAsFormatTextWritesIt) {
  const double figures[] = {0.0, 0.037, 2.313, 4294967.295, -0.0, 1e300};
  const int counts[] = {0, 1, -5, INT_MAX, INT_MIN};
  const auto expect = [](const char* format, auto... values) {
    char line[kSummaryLineSize], formatted[kSummaryLineSize];
    const int length = CSummaryFormat(format).Format(line, values...);
    FormatText(formatted, sizeof formatted, format, values...);
    EXPECT_EQ(std::string(line), formatted) << format;
    EXPECT_EQ(static_cast<size_t>(length), std::string(formatted).size()) << format;
  };
  for (const char* format : {texts::kOpenTime.c_str(), texts::kZoomTime.c_str(),
                             texts::kRotationAverage.c_str(), texts::kRenderAverage.c_str()}) {
    for (const double figure : figures) expect(format, figure);
  }
  for (const char* format : {texts::kRotationCount.c_str(), texts::kRenderCount.c_str()}) {
    for (const int count : counts) expect(format, count);
  }
  for (const char* format : {texts::kRotationItem.c_str(), texts::kRenderItem.c_str()}) {
    for (const int count : counts) {
      for (const double figure : figures) expect(format, count, figure);
    }
  }
}

}  // namespace
}  // namespace kalvor
