// Runs kept as bytes read back as they were put: every figure, time and
// count of every kind a log can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "report/model/figure_coding.h"
#include "report/model/log_model.h"

namespace kalvor {
namespace {

// The casts are needed because brace initialisation refuses to narrow an int variable into the
// 8-bit and 16-bit fields. The arguments must already fit: the largest year used here, 9999, is
// well inside 16 bits.
LogTime Time(int year, int month, int day, int hour, int minute, int second, int ms) {
  return {std::int16_t(year), std::int8_t(month),  std::int8_t(day),       std::int8_t(hour),
          std::int8_t(minute), std::int8_t(second), std::int16_t(ms)};
}

// It returns void because the ASSERT macros leave by a plain return. A failed ASSERT ends this
// comparison only and the calling test goes on, so name has to tell which run failed.
void ExpectSame(const RunRecord& read, const RunRecord& put, const std::string& name) {
  EXPECT_EQ(read.firstLine, put.firstLine) << name;
  // Has to stop here on a mismatch, since the next line dereferences read.start whenever put.start
  // is set. The end is guarded the same way.
  ASSERT_EQ(read.start.has_value(), put.start.has_value()) << name;
  if (put.start) EXPECT_EQ(TimeKey(*read.start), TimeKey(*put.start)) << name;
  ASSERT_EQ(read.end.has_value(), put.end.has_value()) << name;
  if (put.end) EXPECT_EQ(TimeKey(*read.end), TimeKey(*put.end)) << name;
  EXPECT_EQ(read.complete, put.complete) << name;
  EXPECT_EQ(read.damage, put.damage) << name;
  EXPECT_EQ(read.openTime, put.openTime) << name;
  EXPECT_EQ(read.zoomTime, put.zoomTime) << name;
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(read.announced[s], put.announced[s]) << name;
    EXPECT_EQ(read.size[s], put.size[s]) << name;
  }
  // Bit for bit: a figure that is not whole steps keeps its double.
  ASSERT_EQ(read.times.size(), put.times.size()) << name;
  for (std::size_t i = 0; i < put.times.size(); ++i) {
    // 0.0 and -0.0 compare equal, so the sign needs a check of its own. A NaN would fail the next
    // line even if kept exactly, because it equals nothing.
    EXPECT_EQ(std::signbit(read.times[i]), std::signbit(put.times[i])) << name << " " << i;
    EXPECT_EQ(read.times[i], put.times[i]) << name << " " << i;
  }
}

TEST(RunListTest, EveryRunReadsBackAsItWasPut) {
  RunRecord plain;
  plain.firstLine = 5;
  plain.start = Time(2011, 6, 9, 14, 30, 35, 120);
  plain.end = Time(2011, 6, 9, 14, 30, 42, 683);
  plain.complete = true;
  plain.openTime = 2.313;
  plain.zoomTime = 0.031;
  plain.announced[0] = 2;
  plain.announced[1] = 1;
  plain.announced[2] = 1;
  plain.times = {1.422, 1.391, 0.25, 2.156};
  plain.size[0] = 2;
  plain.size[1] = 1;
  plain.size[2] = 1;

  RunRecord odd;  // figures no plug-in writes, times at the ends of their ranges
  odd.firstLine = std::numeric_limits<std::int64_t>::max();
  odd.start = Time(9999, 12, 31, 23, 59, 60, 999);
  odd.end = Time(0, 1, 1, 0, 0, 0, 0);  // before its start
  // Three flags at once, so a list that kept only one kind of damage per run would fail.
  odd.damage = kCountMismatch | kInterleaved | kFailedRun;
  odd.openTime = 1.23456789;
  odd.zoomTime = 0.0;
  // Negative counts must survive too, and announced is left at odds with size, so neither can be
  // worked out from the other.
  odd.announced[0] = std::numeric_limits<int>::min();
  odd.announced[2] = -1;
  // The literal 9007199254740993.0 is 2^53 + 1, which no double holds, so it is already
  // 9007199254740992 when put. The last two are the largest double and the smallest above zero.
  odd.times = {1e-300, 1e300, 0.00005, 123456789.1234, 9007199254740993.0, 4294967296.0001,
               std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
  odd.size[1] = odd.times.size();

  RunRecord endOnly;  // no start within reach, an end from a later event
  endOnly.firstLine = 1;
  endOnly.end = Time(2020, 2, 29, 0, 0, 1, 2);

  RunRecord empty;

  CRunList list;
  const std::vector<std::pair<std::string, RunRecord>> runs = {
      {"plain", plain}, {"odd", odd}, {"end only", endOnly}, {"empty", empty}};
  for (const auto& run : runs) list.push_back(run.second);
  ASSERT_EQ(list.size(), runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) ExpectSame(list[i], runs[i].second, runs[i].first);
  // Counts the runs the iterator gives, so that one stopping short is caught after the loop.
  std::size_t at = 0;
  for (const RunRecord& run : list) {
    ExpectSame(run, runs[at].second, runs[at].first + " (in order)");
    ++at;
  }
  EXPECT_EQ(at, runs.size());

  // Damage added later changes that run alone; a copy keeps what it was given.
  const CRunList copy = list;
  list.AddDamage(0, kRefusedFigure);
  EXPECT_EQ(list[0].damage, unsigned(kRefusedFigure));
  EXPECT_EQ(list[1].damage, odd.damage);
  // Compared only after the original was changed: a copy that shared its damage with the list
  // would now show kRefusedFigure.
  ExpectSame(copy[0], plain, "copy");
}

TEST(RunListTest, RunsLargerThanABlockAndManyRunsKeepTheirPlaces) {
  RunRecord big;
  big.firstLine = 7;
  // Each seventh figure is moved off its multiple of 0.0001, so one run mixes both kinds: i = 1
  // gives 0.0001, i = 7 gives 0.0007 + 1e-9.
  for (int i = 0; i < 300000; ++i) big.times.push_back(i * 0.0001 + (i % 7 == 0 ? 1e-9 : 0));
  big.size[0] = big.times.size();
  CRunList list;
  for (int r = 0; r < 20000; ++r) {
    RunRecord run;
    run.firstLine = r;
    run.openTime = r * 0.0001;
    // The big run takes the place of run 10000, between small ones. Runs 9999 and 19999 are
    // checked below because a wrong length for the big one would shift what follows it.
    list.push_back(r == 10000 ? big : run);
  }
  ASSERT_EQ(list.size(), 20000u);
  ExpectSame(list[10000], big, "big");
  EXPECT_EQ(list[19999].firstLine, 19999);
  EXPECT_EQ(list[19999].openTime, 19999 * 0.0001);
  EXPECT_EQ(list[9999].openTime, 9999 * 0.0001);
}

TEST(FigureListTest, FiguresAndNoneReadBackInOrder) {
  const std::vector<std::optional<double>> figures = {
      2.3479, std::nullopt, (0.9274 + 0.9032) / 2, 0.1 + 0.2, -0.0, -1.5, 0.0, std::nullopt,
      std::numeric_limits<double>::infinity()};
  CFigureList list;
  for (const std::optional<double>& figure : figures) list.push_back(figure);
  ASSERT_EQ(list.size(), figures.size());
  CFigureReader reader = list.Reader();
  for (const std::optional<double>& figure : figures) {
    // The reader keeps its own position and each call takes the next figure, so there must be
    // exactly one call per entry, those without a value included.
    const std::optional<double> read = reader.Figure(CFigureList::kStepsPerSecond);
    ASSERT_EQ(read.has_value(), figure.has_value());
    if (!figure) continue;
    EXPECT_EQ(*read, *figure);
    EXPECT_EQ(std::signbit(*read), std::signbit(*figure));
  }
}

}  // namespace
}  // namespace kalvor
