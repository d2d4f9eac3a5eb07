#include "bench/summary.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/log_file.h"
#include "support/cp1251_text.h"
#include "support/temp_dir.h"

namespace kalvor {
namespace {

// The section as it reaches the file: each line preceded by CR LF.
std::string Records(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += "\r\n" + ToCp1251(line);
  return bytes;
}

struct Series {
  int count;
  std::vector<double> times;
};

std::string Summary(double openTime, double zoomTime, Series edge, Series render, Series solid) {
  CTempDir dir;
  CLogFile log;
  log.Open();
  WriteSummary(log, openTime, zoomTime, {edge.count, render.count, solid.count},
               {edge.times.data(), render.times.data(), solid.times.data()});
  log.Close();
  return ReadFileBytes(dir.File("Kalvor.log"));
}

const char kRule[] = "========================";

TEST(SummaryTest, WritesTheWholeSectionForTwoOneAndOne) {
  EXPECT_EQ(
      Summary(2.313, 0.031, {2, {1.422, 1.391}}, {1, {0.25}}, {1, {2.156}}),
      Records({kRule, "===Итоги тестирования===", kRule, "Открытие сборки:    2.3130",
               "Увеличение сборки:    0.0310", "Вращаем 2 раз", "1. Вращение сборки:    1.4220",
               "2. Вращение сборки:    1.3910", "Среднее время вращения    1.4065",
               "Закрашиваем сборку: 1 раз", "1. Рендеринг сборки:    0.2500",
               "Среднее время рендеринга    0.2500", "Вращаем 1 раз",
               "1. Вращение сборки:    2.1560", "Среднее время вращения    2.1560", kRule}));
}

// The lines of a series' part of the section, from its heading on.
std::string SeriesLines(const Series& render) {
  const std::string all = Summary(0.0, 0.0, {0, {}}, render, {0, {}});
  const std::string heading = ToCp1251("\r\nЗакрашиваем");
  const std::string next = ToCp1251("\r\nВращаем");
  const size_t from = all.find(heading);
  return all.substr(from, all.find(next, from) - from);
}

TEST(SummaryTest, SeriesEdgeCounts) {
  struct Case {
    const char* name;
    Series series;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"zero count", {0, {}}, {"Закрашиваем сборку: 0 раз", "Среднее время рендеринга    0.0000"}},
      {"one measurement is its own average",
       {1, {0.037}},
       {"Закрашиваем сборку: 1 раз", "1. Рендеринг сборки:    0.0370",
        "Среднее время рендеринга    0.0370"}},
      {"negative count averages to minus zero",
       {-5, {}},
       {"Закрашиваем сборку: -5 раз", "Среднее время рендеринга   -0.0000"}},
      {"12.5 s fills the columns",
       {2, {12.5, 12.5}},
       {"Закрашиваем сборку: 2 раз", "1. Рендеринг сборки:   12.5000",
        "2. Рендеринг сборки:   12.5000", "Среднее время рендеринга   12.5000"}},
      // The sum in 64-bit doubles is just below 0.014, its average below the
      // tie; in the x87 unit's 80 bits it would print 0.0018.
      {"a tie of 2, 2, 2, 2, 2, 1, 2, 1 ms rounds as the 64-bit sum does",
       {8, {0.002, 0.002, 0.002, 0.002, 0.002, 0.001, 0.002, 0.001}},
       {"Закрашиваем сборку: 8 раз", "1. Рендеринг сборки:    0.0020",
        "2. Рендеринг сборки:    0.0020", "3. Рендеринг сборки:    0.0020",
        "4. Рендеринг сборки:    0.0020", "5. Рендеринг сборки:    0.0020",
        "6. Рендеринг сборки:    0.0010", "7. Рендеринг сборки:    0.0020",
        "8. Рендеринг сборки:    0.0010", "Среднее время рендеринга    0.0017"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SeriesLines(c.series), Records(c.lines)) << c.name;
  }
}

TEST(SummaryTest, AverageIsThatOfSumsInDoubles) {
  // Added in the x87 unit's 80 bits, the last sum and the division give
  // 0.0253 for this series; in 64-bit doubles 0.0252.
  const std::vector<double> times = {0.020, 0.017, 0.024, 0.024, 0.020, 0.027,
                                     0.026, 0.031, 0.029, 0.024, 0.021, 0.040};
  const std::string lines = SeriesLines({12, times});
  EXPECT_NE(lines.find(ToCp1251("Среднее время рендеринга    0.0252")), std::string::npos) << lines;
}

TEST(SummaryTest, AverageSumsInIndexOrder) {
  // 1e16 + 1 + 1 in this order loses both ones; another order would not.
  const std::string lines = SeriesLines({3, {1e16, 1.0, 1.0}});
  char expected[64];
  std::snprintf(expected, sizeof expected, "%9.4f", ((1e16 + 1.0) + 1.0) / 3.0);
  EXPECT_NE(lines.find(std::string(" ") + expected), std::string::npos) << lines;
}

TEST(SummaryTest, ExtremeValuesStayWithinTheLineBuffer) {
  const std::string lines = SeriesLines({1, {1e300}});
  // Bounded formatting cuts the line; the record is there and shorter than 48.
  const size_t item = lines.find(ToCp1251("\r\n1. Рендеринг"));
  ASSERT_NE(item, std::string::npos);
  EXPECT_LT(lines.find("\r\n", item + 2) - item, 50u);
}

TEST(SummaryTest, LongestPossibleLineIsWrittenWhole) {
  // The largest count and the largest duration the tick counter can give.
  const std::string all = Summary(4294967.295, 0.0, {0, {}}, {0, {}}, {0, {}});
  EXPECT_NE(all.find(ToCp1251("\r\nОткрытие сборки: 4294967.2950\r\n")), std::string::npos);
}

// Sets a locale whose decimal separator is a comma, generating one into a
// folder of the test's when the machine has none installed.
class CommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SetCommaLocale()) return;
#if !defined(_WIN32)
    const std::string command =
        "localedef -i ru_RU -f UTF-8 '" + m_dir.File("ru_RU.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) {
      setenv("LOCPATH", m_dir.Path().c_str(), 1);
      if (SetCommaLocale()) return;
    }
#endif
    GTEST_SKIP() << "no locale with a decimal comma, and none could be generated";
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
#if !defined(_WIN32)
    unsetenv("LOCPATH");
#endif
  }

  static bool SetCommaLocale() {
    for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "Russian_Russia.1251"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        if (std::string(probe) == "0,5") return true;
      }
    }
    std::setlocale(LC_ALL, "C");
    return false;
  }

  CTempDir m_dir;
};

TEST_F(CommaLocaleTest, FiguresKeepTheirPoint) {
  const std::string bytes = Summary(2.313, 0.031, {1, {1.5}}, {1, {0.25}}, {1, {2.0}});
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(bytes, Summary(2.313, 0.031, {1, {1.5}}, {1, {0.25}}, {1, {2.0}}));
  EXPECT_NE(bytes.find("2.3130"), std::string::npos);
}

}  // namespace
}  // namespace kalvor
