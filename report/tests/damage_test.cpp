// Runs the reader must not take at their word: damaged, mixed or refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "report/input/log_parser.h"
#include "sample_logs.h"
#include "support/cp1251_text.h"

using namespace kalvor;

namespace {

using Lines = std::vector<std::string>;
// Sits in the top bit so that it can be or-ed with the reader's damage flags; one number then
// tells both how a run is damaged and whether it ended. It relies on no damage flag using bit 31.
const unsigned kIncomplete = 1u << 31;

// Changes the first line that equals from in full, spaces included. An empty to deletes the line
// instead of leaving a blank one. If the line is not there, the test is marked failed and the
// lines come back unchanged, so a reworded example run cannot make a case pass unnoticed.
Lines Replaced(Lines lines, const std::string& from, const std::string& to) {
  const auto at = std::find(lines.begin(), lines.end(), from);
  EXPECT_NE(at, lines.end()) << from;
  if (at == lines.end()) return lines;
  if (to.empty()) {
    lines.erase(at);
  } else {
    *at = to;
  }
  return lines;
}

Lines Joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Two runs writing one log at once, line by line.
Lines Alternating(const Lines& a, const Lines& b) {
  // When one run is longer, its remaining lines follow on their own after the shorter one ends.
  Lines mixed;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i < a.size()) mixed.push_back(a[i]);
    if (i < b.size()) mixed.push_back(b[i]);
  }
  return mixed;
}

// Each case edits the lines of a sound run, turns them into log bytes and compares the damage of
// the runs found, in log order. The vectors are compared whole, so a run too many or too few fails
// a case as well.
TEST(DamageTest, EachRunIsJudgedByWhatItsRecordsHold) {
  const Lines run = ExampleRunLines();
  const Lines other = ExampleRunLines("10/6/2011");
  // The cut after 20 lines stands for a writer stopped midway: followed by another run it looks
  // killed, and with its second half put back after that run it looks interleaved.
  const Lines firstHalf(run.begin(), run.begin() + 20), secondHalf(run.begin() + 20, run.end());
  const struct {
    const char* name;
    Lines lines;
    std::vector<unsigned> damage;  // per run, with kIncomplete
  } cases[] = {
      {"sound", run, {0}},
      {"an item line deleted",
       Replaced(run, "2. Вращение сборки:    1.3910", ""),
       {kCountMismatch}},
      {"an item line too many",
       Replaced(run, "Среднее время рендеринга    0.2500", "2. Рендеринг сборки:    0.2500"),
       {kCountMismatch}},
      {"no open time", Replaced(run, "Открытие сборки:    2.3130", ""), {kMissingFigure}},
      {"an open time of nan",
       Replaced(run, "Открытие сборки:    2.3130", "Открытие сборки: nan"),
       {kRefusedFigure}},
      {"an infinite item",
       Replaced(run, "1. Рендеринг сборки:    0.2500", "1. Рендеринг сборки:    inf"),
       {kRefusedFigure}},
      {"a negative item",
       Replaced(run, "2. Вращение сборки:    1.3910", "2. Вращение сборки:   -1.3910"),
       {kRefusedFigure}},
      {"a negative zero zoom",
       Replaced(run, "Увеличение сборки:    0.0310", "Увеличение сборки:   -0.0000"),
       {kRefusedFigure}},
      {"a negative count measures nothing, as the plug-in does",
       Replaced(Replaced(Replaced(run, "Закрашиваем сборку: 1 раз", "Закрашиваем сборку: -1 раз"),
                         "1. Рендеринг сборки:    0.2500", ""),
                "Среднее время рендеринга    0.2500", "Среднее время рендеринга   -0.0000"),
       {0}},
      // The first is cut short by the second's start; neither need end whole.
      {"two runs line by line",
       Alternating(run, other),
       {kIncomplete | kInterleaved, kIncomplete | kInterleaved}},
      {"a run written inside another's",
       Joined({firstHalf, other, secondHalf}),
       {kIncomplete | kInterleaved, kInterleaved}},
      {"a killed run, then a sound one", Joined({firstHalf, other}), {kIncomplete, 0}},
  };
  for (const auto& c : cases) {
    const ParsedLog log = ParseLog(LogBytes(c.lines));
    std::vector<unsigned> damage;
    for (const RunRecord& record : log.runs) {
      // The reader keeps completeness apart from damage, so the two are folded into one value here
      // to match the table.
      damage.push_back(record.complete ? record.damage : kIncomplete | record.damage);
    }
    EXPECT_EQ(damage, c.damage) << c.name;
  }
}

// A refused figure costs the run that one time, not its other times: the second rotation, the
// rendering and the shaded rotation remain.
TEST(DamageTest, RefusedFiguresAreLeftOutWithAWarning) {
  const ParsedLog log = ParseLog(LogBytes(
      Replaced(ExampleRunLines(), "1. Вращение сборки:    1.4220", "1. Вращение сборки: nan")));
  ASSERT_EQ(log.runs.size(), 1u);
  EXPECT_EQ(log.runs[0].times.size(), 3u);  // 1.391, 0.25, 2.156
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].text.find("not a time"), std::string::npos);
}

TEST(DamageTest, AHugeLineIsQuotedBrieflyAndTheRunsAfterItAreRead) {
  // 5 << 20 is 5242880, the byte count the warning must name.
  const std::string huge(5 << 20, '7');
  const ParsedLog log = ParseLog(huge + LogBytes(ExampleRunLines()));
  ASSERT_EQ(log.runs.size(), 1u);
  EXPECT_EQ(log.runs[0].damage, 0u);
  ASSERT_EQ(log.warnings.size(), 1u);
  // The bound shows that the line is cut when quoted, so a warning stays short however long the
  // line is.
  EXPECT_LT(log.warnings[0].text.size(), 130u);
  EXPECT_NE(log.warnings[0].text.find("(5242880 bytes)"), std::string::npos);
}

// The encoding is told apart within one log, since a single file can hold both.
TEST(DamageTest, LinesInUtf8AndWindows1251AreBothRead) {
  // An editor saved the first run again as UTF-8; the plug-in then appended.
  std::string bytes;
  // The literals go in as they stand, in UTF-8, while the second run goes through LogBytes.
  for (const std::string& line : ExampleRunLines()) bytes += "\r\n" + line;
  bytes += LogBytes(ExampleRunLines("10/6/2011"));
  const ParsedLog log = ParseLog(bytes);
  ASSERT_EQ(log.runs.size(), 2u);
  EXPECT_EQ(log.runs[0].damage, 0u);
  EXPECT_EQ(log.runs[1].damage, 0u);
  EXPECT_TRUE(log.warnings.empty());
  EXPECT_GT(log.utf8Lines, 0);
  EXPECT_GT(log.cp1251Lines, 0);
}

}  // namespace
