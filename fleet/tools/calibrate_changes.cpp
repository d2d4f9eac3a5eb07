// The calibration of `kalvor-fleet changes`: synthetic fleets judged by the
// tool's own code below the store, printed as one JSON document. Known
// changes: false verdicts of null changes, the pooled interval's coverage
// and the power of each design. Unannounced steps: false alarms per 1,000
// series-years of 365 runs, and the runs it takes to find a 5 % step.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "fleet/changes.h"
#include "benchmarks/tool_command_line.h"
#include "report/stats/change_point.h"

namespace {

using kalvor::fleet::ChangeEvent;
using kalvor::fleet::kFigures;
using kalvor::fleet::kOverall;
using kalvor::fleet::MachineSides;
using kalvor::fleet::PendingChange;

const char kProgram[] = "kalvor-fleet-calibrate";

// Run-to-run noise of one machine: AR(1) with lag-1 correlation rho and
// marginal sd `spread` on the log scale, shared by the run's series, each
// series adding a third of it on its own.
class RunNoise {
 public:
  RunNoise(double spread, double rho, std::mt19937_64* random)
      : m_spread(spread), m_rho(rho), m_random(random), m_state(Normal()) {}
  // The logs of one run's six series, around `level`.
  void Next(double level, double (&series)[kalvor::kSeriesCount]) {
    m_state = m_rho * m_state + std::sqrt(1 - m_rho * m_rho) * Normal();
    for (double& value : series) value = level + m_spread * (m_state + Normal() / 3);
  }

 private:
  double Normal() { return m_normal(*m_random); }
  double m_spread, m_rho;
  std::mt19937_64* m_random;
  std::normal_distribution<double> m_normal;
  double m_state;
};

void AddRun(const double (&series)[kalvor::kSeriesCount], std::vector<double> (&side)[kFigures]) {
  double sum = 0;
  for (int s = 0; s < kalvor::kSeriesCount; ++s) {
    side[s].push_back(series[s]);
    sum += series[s];
  }
  side[kOverall].push_back(sum / kalvor::kSeriesCount);
}

struct KnownCell {
  double spread, rho, effect;
  int machines, runs;
};

// Calls a difference, the intervals covering the true overall effect, and
// the repetitions, of one design.
nlohmann::ordered_json JudgeKnown(const KnownCell& cell, int repetitions, std::mt19937_64* random) {
  std::normal_distribution<double> normal;
  int called = 0, covered = 0;
  for (int r = 0; r < repetitions; ++r) {
    PendingChange change;
    change.field = "driver";
    for (int m = 0; m < cell.machines; ++m) {
      // The machines' own levels 15 % apart, the effect 1 % apart between them.
      const double level = 0.15 * normal(*random);
      const double effect = std::log1p(cell.effect) + 0.01 * normal(*random);
      RunNoise noise(cell.spread, cell.rho, random);
      MachineSides sides;
      double series[kalvor::kSeriesCount];
      for (int i = 0; i < cell.runs; ++i) {
        noise.Next(level, series);
        AddRun(series, sides.before);
      }
      for (int i = 0; i < cell.runs; ++i) {
        noise.Next(level + effect, series);
        AddRun(series, sides.after);
      }
      change.Add(sides, std::size_t(m));
    }
    std::vector<ChangeEvent> events;
    kalvor::fleet::JudgeChange(change, &events);
    const ChangeEvent& overall = events.front();
    called += overall.significant;
    const double truth = 1 + cell.effect;
    covered += overall.ratio && *overall.low <= truth && truth <= *overall.high;
  }
  const double share = double(called) / repetitions, cover = double(covered) / repetitions;
  return {{"spread", cell.spread},
          {"rho", cell.rho},
          {"effect", cell.effect},
          {"machines", cell.machines},
          {"runs_a_side", cell.runs},
          {"repetitions", repetitions},
          {"called_different", share},
          {"called_different_error", std::sqrt(share * (1 - share) / repetitions)},
          {"coverage", cover},
          {"coverage_error", std::sqrt(cover * (1 - cover) / repetitions)}};
}

// False alarms of one series-year at a time, without steps.
nlohmann::ordered_json FalseAlarms(double rho, int years, std::mt19937_64* random) {
  long long alarms = 0;
  for (int y = 0; y < years; ++y) {
    RunNoise noise(0.05, rho, random);
    std::vector<double> logs;
    double series[kalvor::kSeriesCount];
    for (int i = 0; i < 365; ++i) {
      noise.Next(0, series);
      logs.push_back(series[0]);
    }
    alarms += long(kalvor::stats::FindSteps(logs).steps.size());
  }
  const double rate = 1000.0 * double(alarms) / years;
  return {{"rho", rho},
          {"series_years", years},
          {"false_alarms", alarms},
          {"per_1000_series_years", rate},
          {"per_1000_error", 1000.0 * std::sqrt(double(std::max(alarms, 1LL))) / years}};
}

// Runs after a step until it is found, with `before` runs of baseline.
nlohmann::ordered_json Delay(double spread, double step, int before, int repetitions,
                             std::mt19937_64* random) {
  std::vector<int> delays;
  int missed = 0;
  for (int r = 0; r < repetitions; ++r) {
    RunNoise noise(spread, 0, random);
    std::vector<double> logs;
    double series[kalvor::kSeriesCount];
    for (int i = 0; i < before + 60; ++i) {
      noise.Next(i >= before ? std::log1p(step) : 0, series);
      logs.push_back(series[0]);
    }
    int delay = -1;
    for (const kalvor::stats::Step& found : kalvor::stats::FindSteps(logs).steps) {
      if (found.found >= before) {
        delay = found.found - before + 1;
        break;
      }
    }
    if (delay < 0) ++missed;
    else delays.push_back(delay);
  }
  std::sort(delays.begin(), delays.end());
  auto quantile = [&](double p) {
    return delays.empty() ? nlohmann::ordered_json(nullptr)
                          : nlohmann::ordered_json(delays[std::size_t(p * double(delays.size() - 1))]);
  };
  const kalvor::stats::RunsToFind needed = kalvor::stats::RunsToFindStep(step, spread, 0);
  return {{"spread", spread},
          {"step", step},
          {"baseline_runs", before},
          {"repetitions", repetitions},
          {"median_runs", quantile(0.5)},
          {"p90_runs", quantile(0.9)},
          {"not_found_in_60", missed},
          {"runs_needed_said", needed.beyond}};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Calibrates the fleet's change verdicts on synthetic fleets and prints JSON.",
               kProgram};
  int repetitions = 400, years = 20000;
  unsigned long long seed = 1;
  app.add_option("--repetitions", repetitions, "fleets per known-change design (default 400)")
      ->check(CLI::PositiveNumber);
  app.add_option("--years", years, "series-years per false-alarm cell (default 20000)")
      ->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "seed (default 1)");
  if (const std::optional<int> done = kalvor::bench::ParseToolCommandLine(app, argc, argv)) {
    return *done;
  }
  std::mt19937_64 random(seed);
  nlohmann::ordered_json document;
  document["schema_version"] = 1;
  document["known"] = nlohmann::ordered_json::array();
  for (double spread : {0.01, 0.02, 0.05, 0.10, 0.17}) {
    for (double rho : {0.0, 0.2, 0.4}) {
      for (double effect : {0.0, 0.05, 0.20}) {
        for (int machines : {3, 20, 50}) {
          for (int runs : {3, 10}) {
            document["known"].push_back(
                JudgeKnown({spread, rho, effect, machines, runs}, repetitions, &random));
          }
        }
      }
    }
  }
  document["unannounced_false_alarms"] = nlohmann::ordered_json::array();
  for (double rho : {0.0, 0.2, 0.4}) {
    document["unannounced_false_alarms"].push_back(FalseAlarms(rho, years, &random));
  }
  document["unannounced_delay"] = nlohmann::ordered_json::array();
  for (double spread : {0.01, 0.02, 0.05, 0.10}) {
    for (int before : {60, 200}) {
      document["unannounced_delay"].push_back(Delay(spread, 0.05, before, repetitions, &random));
    }
  }
  document["unannounced_delay"].push_back(Delay(0.05, 0.20, 60, repetitions, &random));
  std::cout << document.dump(1) << "\n";
  return 0;
}
