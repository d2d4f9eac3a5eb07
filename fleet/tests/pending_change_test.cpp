// A known change folded in machine by machine: each figure judged over the
// machines with runs on both sides, the others counted; a machine alone
// judged on its own runs; the differing machine named among the judged.
#include <gtest/gtest.h>

#include <cmath>

#include "fleet/changes.h"

namespace kalvor::fleet {
namespace {

// A small spread about the level, the same for every side.
std::vector<double> Logs(double level, int runs) {
  const double spread[] = {0.0, 0.01, -0.01, 0.005, -0.005, 0.002, -0.002, 0.0};
  std::vector<double> logs;
  for (int r = 0; r < runs; ++r) logs.push_back(level + spread[r % 8]);
  return logs;
}

// Every figure `runs` a side, `effect` apart on the log scale.
MachineSides Machine(const std::string& name, double effect, int runs = 8) {
  MachineSides sides{{"id-" + name, name}, {}, {}};
  for (int f = 0; f < kFigures; ++f) {
    sides.before[f] = Logs(0.3 * f, runs);
    sides.after[f] = Logs(0.3 * f + effect, runs);
  }
  return sides;
}

// A machine with one run a side of every figure, then one with enough runs
// of the series `lone` alone, 20 % slower in it.
void AddFewThenOnly(PendingChange* change, int lone) {
  change->Add(Machine("few", 0.05, 1), 0);
  MachineSides only = Machine("only", 0.05, 1);
  only.before[lone] = Logs(0.3 * lone, 8);
  only.after[lone] = Logs(0.3 * lone + std::log(1.2), 8);
  change->Add(only, 1);
}

const ChangeEvent& Figure(const std::vector<ChangeEvent>& events, const std::string& series) {
  for (const ChangeEvent& event : events) {
    if (event.series == series) return event;
  }
  ADD_FAILURE() << "no event of " << series;
  return events.front();
}

TEST(PendingChangeTest, EachFigureOverTheMachinesWithRunsOnBothSides) {
  const int lone = 2;  // the series that one machine alone has enough runs of
  const std::string loneKey = SeriesKey(kAllSeries[lone]);
  PendingChange change;
  change.field = "driver";
  // After "few" and "only", twenty machines 5 % slower but without the lone
  // series, and one 60 % slower.
  AddFewThenOnly(&change, lone);
  for (int m = 0; m < 20; ++m) {
    MachineSides sides = Machine("usual-" + std::to_string(m), 0.05 + 0.002 * (m % 5 - 2));
    sides.before[lone].clear();
    change.Add(sides, std::size_t(2 + m));
  }
  change.Add(Machine("far", std::log(1.6)), 22);
  std::vector<ChangeEvent> events;
  JudgeChange(change, &events);
  ASSERT_EQ(events.size(), std::size_t(kFigures));

  const ChangeEvent& overall = Figure(events, "overall");
  EXPECT_EQ(overall.machines, 21);
  EXPECT_EQ(overall.machinesTooFewRuns, 2);
  ASSERT_EQ(overall.outlying.size(), 1u);
  EXPECT_EQ(overall.outlying[0].name, "far");
  EXPECT_EQ(overall.outlying[0].id, "id-far");
  EXPECT_EQ(overall.verdict, ChangeVerdict::kSlower);

  // "only" and "far": pooled over two machines, 20 of them without a side.
  const ChangeEvent& both = Figure(events, loneKey);
  EXPECT_EQ(both.machines, 2);
  EXPECT_EQ(both.machinesTooFewRuns, 21);
}

TEST(PendingChangeTest, AMachineAloneIsJudgedOnItsOwnRuns) {
  const int lone = 4;
  PendingChange change;
  change.field = "driver";
  AddFewThenOnly(&change, lone);
  change.Add(Machine("late", 0.05, 1), 2);
  std::vector<ChangeEvent> events;
  JudgeChange(change, &events);
  // The overall figure has no machine; the lone series has the second one.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].series, "overall");
  EXPECT_EQ(events[0].machines, 0);
  EXPECT_EQ(events[0].machinesTooFewRuns, 3);
  EXPECT_FALSE(events[0].ratio);
  const ChangeEvent& judged = events[1];
  EXPECT_EQ(judged.series, SeriesKey(kAllSeries[lone]));
  EXPECT_EQ(judged.machines, 1);
  EXPECT_EQ(judged.machinesTooFewRuns, 2);
  ASSERT_TRUE(judged.ratio);
  // Its sides differ by exactly log 1.2, with the same spread.
  EXPECT_NEAR(*judged.ratio, 1.2, 1e-12);
  EXPECT_TRUE(judged.significant);
  EXPECT_EQ(judged.verdict, ChangeVerdict::kSlower);
  EXPECT_TRUE(judged.outlying.empty());
}

TEST(PendingChangeTest, PooledInTheMachinesOrderWhateverTheOrderTheyCome) {
  // Two machines far off among thirty: the same figures and the same names in
  // the same order, whether they come in their order or the other way round.
  std::vector<MachineSides> fleet;
  for (int m = 0; m < 32; ++m) {
    const double effect = m == 7 ? std::log(1.7) : m == 20 ? std::log(1.6) : 0.04 + 0.003 * (m % 4);
    fleet.push_back(Machine("m" + std::to_string(m), effect));
  }
  PendingChange inOrder, reversed;
  for (std::size_t m = 0; m < fleet.size(); ++m) inOrder.Add(fleet[m], m);
  for (std::size_t m = fleet.size(); m-- > 0;) reversed.Add(fleet[m], m);
  std::vector<ChangeEvent> a, b;
  JudgeChange(inOrder, &a);
  JudgeChange(reversed, &b);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t e = 0; e < a.size(); ++e) {
    EXPECT_EQ(a[e].ratio, b[e].ratio) << a[e].series;
    EXPECT_EQ(a[e].low, b[e].low) << a[e].series;
    EXPECT_EQ(a[e].high, b[e].high) << a[e].series;
    EXPECT_EQ(a[e].tau, b[e].tau) << a[e].series;
    std::vector<std::string> namesA, namesB;
    for (const MachineRef& machine : a[e].outlying) namesA.push_back(machine.name);
    for (const MachineRef& machine : b[e].outlying) namesB.push_back(machine.name);
    EXPECT_EQ(namesA, (std::vector<std::string>{"m7", "m20"})) << a[e].series;
    EXPECT_EQ(namesB, namesA) << a[e].series;
  }
}

}  // namespace
}  // namespace kalvor::fleet
