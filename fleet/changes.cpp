/*
 * Finds where the runs' values changed and judges each change on their logs, so that differences
 * of means stand for ratios after / before. FindChanges takes the machines one at a time, looks
 * for steps inside each segment, and folds the runs around a configuration change into a pending
 * change shared by the machines that made the same one. JudgeChange runs only when the last
 * machine is folded in, since the pooled error and the number of compared series depend on all of
 * them. The events are then cut to the asked period and sorted.
 */
#include "fleet/changes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "report/stats/change_point.h"
#include "report/stats/constants.h"
#include "report/stats/moments.h"
#include "report/stats/random_effects.h"
#include "report/stats/welch.h"

namespace kalvor::fleet {
namespace {

using stats::MachineEffect;

// The plug-in's timer step in seconds: the spread of a side is never taken
// as below a reading's rounding to it.
constexpr double kTimerStep = 0.001;

const char* FigureKey(int figure) {
  return figure == kOverall ? "overall" : SeriesKey(kAllSeries[figure]);
}

std::optional<MachineDifference> DifferenceOf(const std::vector<double>& before,
                                              const std::vector<double>& after) {
  if (int(before.size()) < stats::kFewestRuns || int(after.size()) < stats::kFewestRuns) {
    return std::nullopt;
  }
  // No side is taken as spread less than a reading's rounding to the timer.
  auto variance = [](const stats::Moments& m) {
    // The values are logs, so the step is divided by the typical value exp(mean) to become
    // relative. Rounding spread evenly over one step has variance step^2 / 12: at 0.1 s the step
    // is 0.01 and the floor about 0.0000083. Without it, identical readings would give a variance
    // of zero.
    const double step = kTimerStep / std::exp(m.mean);
    return std::max(m.variance, step * step / 12);
  };
  const stats::Moments b = stats::MomentsOf(before), a = stats::MomentsOf(after);
  const double nb = double(before.size()), na = double(after.size());
  // variance * (n - 1) restores the sum of squares with the floor in it, so JudgeFigure can add
  // sums and degrees across machines. Ten runs a side give 18 degrees and 1/10 + 1/10 = 0.2.
  return MachineDifference{a.mean - b.mean, (nb - 1) * variance(b) + (na - 1) * variance(a),
                           int(nb + na) - 2, 1 / nb + 1 / na};
}

// The logs of the runs' values of one series; runs without a positive value
// are left out.
std::vector<double> SeriesLogs(const std::vector<const MachineRun*>& runs, int series) {
  std::vector<double> logs;
  for (const MachineRun* run : runs) {
    const std::optional<double>& value = run->values[series];
    if (value && *value > 0 && std::isfinite(*value)) logs.push_back(std::log(*value));
  }
  return logs;
}

// Each run's mean log over the series both sides have; runs lacking one of
// them are left out.
void OverallScores(const std::vector<const MachineRun*>& runs, const bool (&compared)[kSeriesCount],
                   std::vector<double>* scores) {
  for (const MachineRun* run : runs) {
    double sum = 0;
    int count = 0;
    // A run lacking one compared series gives no score: a mean over fewer series would shift with
    // which one is missing, not with speed. With nothing compared, count stays 0 and no run
    // scores.
    bool whole = true;
    for (int s = 0; s < kSeriesCount; ++s) {
      if (!compared[s]) continue;
      const std::optional<double>& value = run->values[s];
      if (!value || !(*value > 0) || !std::isfinite(*value)) {
        whole = false;
        break;
      }
      sum += std::log(*value);
      ++count;
    }
    if (whole && count > 0) scores->push_back(sum / count);
  }
}

MachineSides SidesOf(const MachineRef& machine, const std::vector<const MachineRun*>& before,
                     const std::vector<const MachineRun*>& after) {
  MachineSides sides{machine, {}, {}};
  bool compared[kSeriesCount] = {};
  for (int s = 0; s < kSeriesCount; ++s) {
    sides.before[s] = SeriesLogs(before, s);
    sides.after[s] = SeriesLogs(after, s);
    compared[s] = int(sides.before[s].size()) >= stats::kFewestRuns &&
                  int(sides.after[s].size()) >= stats::kFewestRuns;
  }
  OverallScores(before, compared, &sides.before[kOverall]);
  OverallScores(after, compared, &sides.after[kOverall]);
  return sides;
}

ChangeVerdict VerdictOf(bool significant, double ratio) {
  if (!significant) return ChangeVerdict::kNoDifference;
  return ratio > 1 ? ChangeVerdict::kSlower : ChangeVerdict::kFaster;
}

// One figure of a known change over the machines it reached.
ChangeEvent JudgeFigure(const PendingChange& change, int figure, int family) {
  ChangeEvent event;
  event.kind = ChangeKind::kKnown;
  event.field = change.field;
  event.from = change.from;
  event.to = change.to;
  event.adapter = change.adapter;
  event.when = change.when;
  event.series = FigureKey(figure);
  // The series share the error allowance: k of them get 1 - alpha / k each, so with alpha 0.05 and
  // 5 series the interval is at 99 %. max() keeps a family of 0 from dividing by zero.
  event.confidence = figure == kOverall ? stats::kConfidence
                                        : 1 - stats::kAlpha / std::max(family, 1);
  const PendingChange::Figure& judged = change.figures[figure];
  event.machinesTooFewRuns = judged.tooFewRuns;
  // The machines in their order, so that the sums are the same whatever the
  // order the store gave them in.
  std::vector<std::pair<std::size_t, MachineDifference>> machines = judged.judged;
  std::stable_sort(machines.begin(), machines.end(), [&](const auto& a, const auto& b) {
    return change.orders[a.first] < change.orders[b.first];
  });
  double squares = 0;
  int degrees = 0;
  for (const auto& [machine, difference] : machines) {
    squares += difference.squares;
    degrees += difference.degrees;
  }
  // Each machine's error from the run-to-run variance pooled over the
  // machines: with a handful of runs a side a machine's own variance is too
  // rough to weigh it by, and equal spreads make the pooled interval the
  // exact t interval of the machines' differences.
  std::vector<MachineEffect> effects;
  for (const auto& [machine, difference] : machines) {
    // The second value is the squared standard error of the machine's difference: a pooled
    // variance of 0.0004 with ten runs a side gives 0.0004 * 0.2 = 0.00008.
    effects.push_back({difference.difference,
                       degrees > 0 ? squares / degrees * difference.inverseRuns : 0});
  }
  event.machines = int(effects.size());
  if (effects.size() == 1) {
    // One machine: the run-level test of its own runs.
    const stats::Result<stats::RatioTest> test = stats::WelchRatioOfLogs(
        judged.onlyBefore, judged.onlyAfter, figure == kOverall ? 1 : family);
    if (test) {
      event.ratio = test->ratio;
      event.low = test->low;
      event.high = test->high;
      event.significant = test->different;
      const bool few = std::min(test->baselineRuns, test->candidateRuns) < stats::kEnoughRuns;
      // With few runs on the smaller side a missing difference proves little, so it is reported as
      // too few runs; a significant one still counts. The ratio and interval stay set in both
      // cases.
      event.verdict = !test->different && few ? ChangeVerdict::kTooFewRuns
                                              : VerdictOf(test->different, test->ratio);
    }
    return event;
  }
  // No machine had enough runs: the event keeps its default verdict kTooFewRuns and has no ratio.
  // JudgeChange can get here only for overall.
  if (effects.empty()) return event;
  const stats::Result<stats::PooledEffect> pooled =
      stats::PoolRandomEffects(effects, event.confidence);
  if (!pooled) return event;
  event.ratio = pooled->ratio;
  event.low = pooled->low;
  event.high = pooled->high;
  event.tau = pooled->tau;
  event.significant = pooled->different;
  event.verdict = VerdictOf(pooled->different, pooled->ratio);
  for (std::size_t i = 0; i < machines.size(); ++i) {
    // outlying follows the order of effects, which is the sorted order of `machines` here; `first`
    // leads back to the index in change.machines.
    if (pooled->outlying[i]) event.outlying.push_back(change.machines[machines[i].first]);
  }
  return event;
}

}  // namespace

// The machine is listed even when none of its figures can be judged, so that the indexes in
// `judged` match both `machines` and `orders`, which grow together.
void PendingChange::Add(const MachineSides& sides, std::size_t order) {
  const std::size_t machine = machines.size();
  machines.push_back(sides.machine);
  orders.push_back(order);
  for (int f = 0; f < kFigures; ++f) {
    Figure& figure = figures[f];
    const std::optional<MachineDifference> difference = DifferenceOf(sides.before[f], sides.after[f]);
    if (!difference) {
      ++figure.tooFewRuns;
      continue;
    }
    figure.judged.push_back({machine, *difference});
    if (figure.judged.size() == 1) {
      figure.onlyBefore = sides.before[f];
      figure.onlyAfter = sides.after[f];
    } else if (figure.judged.size() == 2) {
      // Swapping with an empty vector gives the memory back, which clear() need not do. From the
      // second machine on these logs are no longer read.
      std::vector<double>().swap(figure.onlyBefore);
      std::vector<double>().swap(figure.onlyAfter);
    }
  }
}

void JudgeChange(const PendingChange& change, std::vector<ChangeEvent>* events) {
  // Every series that some machine has on both sides, each at 1 - alpha / k.
  int family = 0;
  for (int s = 0; s < kSeriesCount; ++s) family += !change.figures[s].judged.empty();
  events->push_back(JudgeFigure(change, kOverall, family));
  for (int s = 0; s < kSeriesCount; ++s) {
    if (!change.figures[s].judged.empty()) events->push_back(JudgeFigure(change, s, family));
  }
}

namespace {

// The first field, in the configuration's order, that differs.
int FirstChangedField(const Configuration& before, const Configuration& after) {
  for (int f = 0; f < kConfigurationFields; ++f) {
    if (before.fields[f] != after.fields[f]) return f;
  }
  return -1;
}

int FieldIndex(const char* name) {
  for (int f = 0; f < kConfigurationFields; ++f) {
    if (std::string(kConfigurationFieldNames[f]) == name) return f;
  }
  return -1;
}

// The '=' keeps a missing value apart from a value of "-": they become "-" and "=-". The adapter
// is set for driver changes only, which splits one driver change by card.
std::string ChangeKey(const PendingChange& change) {
  auto text = [](const std::optional<std::string>& value) { return value ? "=" + *value : "-"; };
  return change.field + '\n' + text(change.from) + '\n' + text(change.to) + '\n' +
         text(change.adapter);
}

void FindSteps(const MachineRef& machine, const std::vector<const MachineRun*>& runs,
               std::vector<ChangeEvent>* events) {
  for (int s = 0; s < kSeriesCount; ++s) {
    std::vector<double> logs;
    std::vector<std::int64_t> starts;
    for (const MachineRun* run : runs) {
      const std::optional<double>& value = run->values[s];
      if (!value || !(*value > 0) || !std::isfinite(*value)) continue;
      logs.push_back(std::log(*value));
      // Logs and starts are filled together, skipping the same runs, so that a step's index into
      // the logs finds the start of its first run.
      starts.push_back(run->start);
    }
    for (const stats::Step& step : stats::FindSteps(logs).steps) {
      ChangeEvent event;
      event.kind = ChangeKind::kUnannounced;
      event.when = starts[step.first];
      event.machine = machine;
      event.machines = 1;
      event.series = FigureKey(s);
      event.ratio = step.ratio;
      event.low = step.low;
      event.high = step.high;
      event.significant = true;
      event.verdict = VerdictOf(true, step.ratio);
      events->push_back(std::move(event));
    }
  }
}

int FigureOrder(const std::string& key) {
  for (int figure = 0; figure < kFigures; ++figure) {
    // Overall sorts before the series by -1 although its index is the last; an unknown key goes to
    // the end.
    if (key == FigureKey(figure)) return figure == kOverall ? -1 : figure;
  }
  return kFigures;
}

}  // namespace

std::vector<ChangeEvent> FindChanges(CFleetStore& store, std::int64_t since,
                                     int runsAroundChange) {
  const int adapterField = FieldIndex("adapter"), driverField = FieldIndex("driver");
  std::map<std::string, PendingChange> changes;
  std::vector<ChangeEvent> events;
  const std::vector<MachineInfo> machines = store.MachineList();
  std::map<std::int64_t, std::size_t> order;  // of each machine by name
  for (std::size_t m = 0; m < machines.size(); ++m) order[machines[m].id] = m;
  const std::map<std::int64_t, std::vector<SegmentConfiguration>> segmentsOf =
      store.SegmentConfigurations();
  const std::map<std::int64_t, Configuration> configurations = store.Configurations();
  // The segment must have a configuration, which the loop below checks before calling. An id not
  // in the table gives a default Configuration.
  const auto configurationOf = [&](const SegmentConfiguration& segment) {
    const auto found = configurations.find(*segment.configuration);
    return found != configurations.end() ? found->second : Configuration();
  };
  // One machine's runs at a time: scanned, then set against its known
  // changes, of which each keeps only a few numbers of the machine.
  store.ForEachMachineRuns([&](std::int64_t id, const std::vector<MachineRun>& runs) {
    const auto position = order.find(id);
    const auto segments = segmentsOf.find(id);
    if (position == order.end() || segments == segmentsOf.end()) return;
    const MachineInfo& machine = machines[position->second];
    const MachineRef ref{machine.key, machine.name};
    std::map<int, std::vector<const MachineRun*>> bySegment;
    // These pointers are for use within this callback only; whatever is kept for later goes into
    // events or pending changes as values before it returns.
    for (const MachineRun& run : runs) bySegment[run.segment].push_back(&run);
    // Each segment is searched on its own, so a jump between two segments is left to the known
    // changes.
    for (const auto& [number, segmentRuns] : bySegment) FindSteps(ref, segmentRuns, &events);

    for (std::size_t i = 1; i < segments->second.size(); ++i) {
      const SegmentConfiguration& previous = segments->second[i - 1];
      const SegmentConfiguration& current = segments->second[i];
      if (!previous.configuration || !current.configuration) continue;
      const Configuration before = configurationOf(previous), after = configurationOf(current);
      const int field = FirstChangedField(before, after);
      if (field < 0) continue;
      PendingChange pending;
      pending.field = kConfigurationFieldNames[field];
      pending.from = before.fields[field];
      pending.to = after.fields[field];
      if (field == driverField) pending.adapter = after.fields[adapterField];
      const std::vector<const MachineRun*>& last = bySegment[previous.number];
      const std::vector<const MachineRun*>& first = bySegment[current.number];
      // Without a run after the change there is no time to date it by. An empty side before it is
      // let through, and Add counts the machine as having too few runs.
      if (first.empty()) continue;
      const std::size_t n = std::size_t(std::max(runsAroundChange, 1));
      const std::vector<const MachineRun*> lastRuns(
          last.end() - std::ptrdiff_t(std::min(n, last.size())), last.end());
      const std::vector<const MachineRun*> firstRuns(
          first.begin(), first.begin() + std::ptrdiff_t(std::min(n, first.size())));
      // The first machine with this key puts `pending` in; later ones find it and join it. The
      // date must be set before Add, since an empty machine list marks the first.
      PendingChange& change = changes.try_emplace(ChangeKey(pending), pending).first->second;
      change.when = change.machines.empty() ? first.front()->start
                                            : std::min(change.when, first.front()->start);
      change.Add(SidesOf(ref, lastRuns, firstRuns), position->second);
    }
  });
  for (const auto& [key, change] : changes) JudgeChange(change, &events);

  // Cut only after judging, so that machines which changed earlier still count. A change is dated
  // by its earliest machine, and goes as a whole when that lies before `since`.
  events.erase(std::remove_if(events.begin(), events.end(),
                              [&](const ChangeEvent& e) { return e.when < since; }),
               events.end());
  std::stable_sort(events.begin(), events.end(), [](const ChangeEvent& a, const ChangeEvent& b) {
    if (a.when != b.when) return a.when > b.when;
    if (a.kind != b.kind) return a.kind == ChangeKind::kKnown;
    // The entries of one event stay together, overall first.
    const auto identity = [](const ChangeEvent& e) {
      return std::make_tuple(e.field, e.from, e.to, e.adapter,
                             e.machine ? e.machine->id : std::string());
    };
    if (identity(a) != identity(b)) return identity(a) < identity(b);
    return FigureOrder(a.series) < FigureOrder(b.series);
  });
  return events;
}

}  // namespace kalvor::fleet
