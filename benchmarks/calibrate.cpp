// The calibration of the report's verdicts: pairs of labels drawn from
// known distributions, compared as the report compares them, with the
// false-verdict rate, the intervals' coverage and the power per cell.
// Directly through the statistics library, or (--report) by writing each
// pair's logs and reading the report's JSON.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/synthetic_runs.h"
#include "benchmarks/tool_command_line.h"
#include "report/stats/run_value.h"
#include "report/stats/comparison.h"

namespace {

using kalvor::bench::RunModel;
using kalvor::bench::SyntheticRun;
namespace stats = kalvor::stats;

// The report's compared series, in its JSON's names, and the composite.
const char* const kSeries[] = {
    "open", "zoom", "rotate_edges", "display_mode_switch", "regenerations", "rotate_shaded"};
// Must equal the number of names in kSeries. The position of a name is also the case number in
// SeriesOf, so the two are changed together.
const int kSeriesCount = 6;
const int kFigures = kSeriesCount + 1;  // the last is the composite
const char* FigureName(int f) { return f < kSeriesCount ? kSeries[f] : "composite"; }


// One figure's verdict on a pair.
struct Verdict {
  // Stays false when the figure could not be compared; the other fields then hold only their
  // defaults and are not counted.
  bool present = false;
  // The interval of the candidate/baseline ratio: 1 is no change, and 1.05 a candidate that takes
  // 5 % longer.
  double low = 0, high = 0;
  bool different = false;
  bool equivalent = false;
};
using PairVerdicts = std::vector<Verdict>;  // by figure

// One run's measurements of the series at this index of kSeries. The render times hold two series:
// the first is the switch of display mode, the rest are the regenerations, so {a, b, c} gives {a}
// for 3 and {b, c} for 4. render must not be empty, as front() and begin() + 1 need an element.
std::vector<double> SeriesOf(const SyntheticRun& run, int series) {
  switch (series) {
    case 0:
      return {run.open};
    case 1:
      return {run.zoom};
    case 2:
      return run.edges;
    case 3:
      return {run.render.front()};
    case 4:
      return std::vector<double>(run.render.begin() + 1, run.render.end());
    default:
      return run.shaded;
  }
}

// The report's statistics on the two labels' runs, read with a timer of
// `step`: every series on the scale its values allow, k the series that
// can be compared, the composite over those.
PairVerdicts Direct(const std::vector<SyntheticRun>& base, const std::vector<SyntheticRun>& cand,
                    double step, double margin) {
  PairVerdicts verdicts(kFigures);
  std::vector<std::vector<double>> values[2];  // by side: by series, one value a run
  for (int side = 0; side < 2; ++side) {
    const std::vector<SyntheticRun>& runs = side == 0 ? base : cand;
    values[side].assign(kSeriesCount, {});
    for (const SyntheticRun& run : runs) {
      for (int s = 0; s < kSeriesCount; ++s) {
        // Each run shrinks to one value per series here, so the comparisons count runs, not single
        // measurements. Run r sits at the same index in every series of its side, which the
        // composite below relies on. The dereference needs RunValue to give a value.
        values[side][s].push_back(*stats::RunValue(SeriesOf(run, s)));
      }
    }
  }
  // A first pass only to count: whether a comparison exists is all that is read from it. The count
  // has to be complete before the second pass, which hands it to every series; with one of the six
  // not comparable, family is 5.
  int family = 0;
  for (int s = 0; s < kSeriesCount; ++s) {
    if (stats::CompareRuns(values[0][s], values[1][s], 1, step, margin)) ++family;
  }
  // Without a result the verdict keeps its defaults, so it stays absent. The braces follow the
  // order of Verdict's fields.
  const auto fill = [](Verdict& verdict, const stats::Result<stats::RunComparison>& test) {
    if (!test) return;
    verdict = {true, test->low, test->high, test->different, test->equivalence.equivalent};
  };
  std::vector<double> scores[2];
  std::vector<stats::Scale> scales;
  // Parallel to scales and pooledMeans: entry c of all three belongs to the same series, and
  // compared[c] is its index in values.
  std::vector<int> compared;
  std::vector<double> pooledMeans;
  for (int s = 0; s < kSeriesCount; ++s) {
    const stats::Result<stats::RunComparison> test =
        stats::CompareRuns(values[0][s], values[1][s], family, step, margin);
    fill(verdicts[s], test);
    if (!test) continue;
    compared.push_back(s);
    scales.push_back(test->scale.scale);
    // The midpoint of the two labels' means, each weighing the same: 2.0 and 2.2 give 2.1. A
    // comparison that carries no difference gets 0.
    pooledMeans.push_back(test->difference
                              ? (test->difference->baselineMean + test->difference->candidateMean) / 2
                              : 0.0);
  }
  // A run's score is the mean of its terms over the compared series, so each series weighs the
  // same. Both sides use the same scales and pooled means, which keeps their scores comparable.
  // With no series compared the loop is skipped, which also avoids dividing by zero, and both
  // score lists stay empty.
  for (int side = 0; side < 2 && !compared.empty(); ++side) {
    for (size_t r = 0; r < values[side][0].size(); ++r) {
      double sum = 0;
      for (size_t c = 0; c < compared.size(); ++c) {
        sum += stats::ScoreTerm(values[side][compared[c]][r], scales[c], pooledMeans[c]);
      }
      scores[side].push_back(sum / double(compared.size()));
    }
  }
  fill(verdicts[kSeriesCount], stats::CompareScores(scores[0], scores[1], margin));
  return verdicts;
}

// The same pair through the logs and the report's JSON; empty when the
// report failed or wrote no comparison.
std::optional<PairVerdicts> ThroughReport(const std::string& report,
                                          const std::vector<SyntheticRun>& base,
                                          const std::vector<SyntheticRun>& cand) {
  // The log always appears under one fixed name in the current folder, so each side is renamed
  // before the next is written. The callback hands out the runs in the order they were drawn.
  for (int side = 0; side < 2; ++side) {
    const std::vector<SyntheticRun>& runs = side == 0 ? base : cand;
    size_t next = 0;
    if (!kalvor::bench::WriteKalvorLog(static_cast<long long>(runs.size()),
                                       [&] { return runs[next++]; })) {
      return std::nullopt;
    }
    std::rename("Kalvor.log", side == 0 ? "a.log" : "b.log");
  }
  const std::string command =
      "'" + report + "' --label A=a.log --label B=b.log --json=out.json >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::ifstream in("out.json");
  // With exceptions turned off, a missing or malformed file gives a discarded value instead of a
  // throw, and the pair counts as failed.
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded() || json["comparisons"].empty()) return std::nullopt;
  const nlohmann::json& comparison = json["comparisons"][0];
  PairVerdicts verdicts(kFigures);
  for (int f = 0; f < kFigures; ++f) {
    const nlohmann::json& figure =
        f < kSeriesCount ? comparison["series"][kSeries[f]] : comparison["composite"];
    // A figure without numeric bounds stays absent, which lowers its compared% but does not fail
    // the pair.
    if (!figure.is_object() || !figure["ci_low"].is_number() || !figure["ci_high"].is_number()) {
      continue;
    }
    Verdict& verdict = verdicts[f];
    verdict.present = true;
    verdict.low = figure["ci_low"];
    verdict.high = figure["ci_high"];
    // A report without the field decides by its interval.
    verdict.different = figure.contains("significant") && figure["significant"].is_boolean()
                            ? figure["significant"].get<bool>()
                            : verdict.low > 1 || verdict.high < 1;
    verdict.equivalent = figure.contains("equivalent") && figure["equivalent"].is_boolean() &&
                         figure["equivalent"].get<bool>();
  }
  return verdicts;
}

// The counts of one figure at one effect. Rates are taken over the pairs where the figure was
// present: 19 different of 190 present is 10.0, even if 200 pairs were drawn.
struct Tally {
  int pairs = 0, present = 0, different = 0, rightWay = 0, covered = 0, equivalent = 0;
  double Rate(int count) const { return present > 0 ? 100.0 * count / present : 0.0; }
};

// Without a further comma, find gives npos and the minimum turns it into the end of the text;
// start then passes the end and the loop stops. An empty piece, as in "1,,5", "1," or an empty
// text, makes stod throw, which main reports as a usage error.
std::vector<double> ParseList(const std::string& text) {
  std::vector<double> values;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    values.push_back(std::stod(text.substr(start, comma - start)));
    start = comma + 1;
  }
  return values;
}

int Message(int status, const std::string& text) {
  std::cerr << "kalvor-report-calibrate: " << text << "\n";
  return status;
}

}  // namespace

// Runs every combination of correlation, runs and measurements as a cell, draws the pairs for each
// effect in it, and prints one tab-separated row per figure. Returns 2 for a bad list, and 1 when
// the scratch folder or any pair failed.
int main(int argc, char** argv) {
  CLI::App app{"Calibrates the report's verdicts on synthetic pairs of labels.",
               "kalvor-report-calibrate"};
  int pairs = 200;
  unsigned long long seed = 1;
  // The total spread of a measurement's log, split by the intraclass correlation.
  double totalSd = 0.15, tick = 0, marginPercent = 5;
  std::string report, iccs = "0,0.3,0.7,0.95", runCounts = "3,5,10,30", measurements = "1,5,20",
                      effects = "1,1.03,1.05,1.2";
  app.add_option("--pairs", pairs, "pairs of labels a cell (default 200)")
      ->check(CLI::Range(1, 1000000));
  app.add_option("--seed", seed, "seed of the random times (default 1)");
  app.add_option("--report", report,
                 "a kalvor-report to run on each pair's logs, read through its --json");
  app.add_option("--icc", iccs, "intraclass correlations (default 0,0.3,0.7,0.95)");
  app.add_option("--runs", runCounts, "runs a label (default 3,5,10,30)");
  app.add_option("--measurements", measurements, "measurements a run (default 1,5,20)");
  app.add_option("--effects", effects,
                 "candidate/baseline ratios, 1 first (default 1,1.03,1.05,1.2)");
  app.add_option("--tick", tick,
                 "the timer's step in seconds: 0 for exact times of long calls (default); "
                 "else short calls read in its steps")
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--sd", totalSd, "the total sd of a measurement's log (default 0.15)")
      ->check(CLI::Range(0.0, 2.0));
  app.add_option("--margin", marginPercent, "the equivalence margin in percent (default 5)")
      ->check(CLI::Range(0.0, 100.0));
  if (const std::optional<int> done = kalvor::bench::ParseToolCommandLine(app, argc, argv))
    return *done;
  std::vector<double> iccList, runList, measurementList, effectList;
  try {
    iccList = ParseList(iccs);
    runList = ParseList(runCounts);
    measurementList = ParseList(measurements);
    effectList = ParseList(effects);
  } catch (const std::exception&) {
    return Message(2, "a list needs numbers separated by commas (see --help)");
  }

  std::optional<kalvor::bench::ScratchFolder> scratch;
  if (!report.empty()) {
    // Made absolute before the scratch folder exists, so that a relative path still means the
    // folder the tool was started in. The optional keeps the scratch folder until main returns.
    report = std::filesystem::absolute(report).string();
    scratch.emplace();
    if (!scratch->ok()) return Message(1, "cannot make a scratch folder");
  }
  // One generator serves all cells in turn, so a cell's times depend on the seed and on every draw
  // before it: changing a list or the number of pairs changes the later cells too.
  std::mt19937_64 random(seed);
  const double margin = marginPercent / 100;
  // The report takes a timer of 1 ms where the run record names none.
  const double step = tick > 0 ? tick : 0.001;
  // A tick of 0 takes the long calls, 0.001 the short ones, and 0.01 or more the coarse short
  // ones.
  const kalvor::bench::TypicalTimes& typical = tick == 0      ? kalvor::bench::kLongCalls
                                               : tick < 0.01 ? kalvor::bench::kShortCalls
                                                             : kalvor::bench::kShortCallsCoarse;
  std::cout << fmt::format(
      "# {} pairs a cell; total sd of a measurement's log {:.2f}; {}; {}; margin {:g} %\n", pairs,
      totalSd,
      tick > 0 ? fmt::format("short calls read in {:g} ms steps", tick * 1000)
               : std::string("long calls, exact times"),
      report.empty() ? "the statistics library" : "through " + report + " --json",
      marginPercent);
  // Per effect: the rate of the right difference, the coverage and the rate
  // of "the same within the margin".
  const auto percentName = [](double effect) { return fmt::format("{:g}", 100 * (effect - 1)); };
  // The first effect fills the false%, cover% and same0% columns, so the named columns start at
  // the second. An effect of 1.05 is named 5.
  std::cout << "tick_ms\ticc\truns\tmeas\tfigure\tcompared%\tfalse%\tcover%\tsame0%";
  for (size_t e = 1; e < effectList.size(); ++e) {
    const std::string name = percentName(effectList[e]);
    std::cout << fmt::format("\tpower{0}%\tcover{0}%\tsame{0}%", name);
  }
  std::cout << "\tany_line_false%\n";
  int failures = 0;
  for (double icc : iccList) {
    for (double runs : runList) {
      for (double perRun : measurementList) {
        std::vector<std::vector<Tally>> tallies(effectList.size(), std::vector<Tally>(kFigures));
        int anyLineFalse = 0, sameCardPairs = 0;
        for (size_t e = 0; e < effectList.size(); ++e) {
          RunModel model;
          model.measurements = int(perRun);
          // Splits the variance, not the deviation, so the squares add up to totalSd squared. With
          // 0.15 and a correlation of 0.3, between is 0.082 and within 0.125, and 0.00675 +
          // 0.01575 = 0.0225. The correlation must lie from 0 to 1 for both roots to be real.
          model.between = totalSd * std::sqrt(icc);
          model.within = totalSd * std::sqrt(1 - icc);
          model.typical = typical;
          model.tick = tick;
          for (int p = 0; p < pairs; ++p) {
            std::vector<SyntheticRun> base, cand;
            // Set anew for each pair, since the candidate's draws below leave the effect in it.
            // Only this factor differs between the two labels.
            model.scale = 1.0;
            for (int r = 0; r < int(runs); ++r) base.push_back(DrawRun(model, random));
            model.scale = effectList[e];
            for (int r = 0; r < int(runs); ++r) cand.push_back(DrawRun(model, random));
            std::optional<PairVerdicts> verdicts = report.empty()
                                                       ? Direct(base, cand, step, margin)
                                                       : ThroughReport(report, base, cand);
            // A failed pair enters no tally, so the percentages cover only the pairs that gave
            // verdicts; it shows in the exit status instead.
            if (!verdicts) {
              ++failures;
              continue;
            }
            bool anyFalse = false;
            for (int f = 0; f < kFigures; ++f) {
              Tally& tally = tallies[e][f];
              const Verdict& v = (*verdicts)[f];
              ++tally.pairs;
              if (!v.present) continue;
              ++tally.present;
              tally.different += v.different ? 1 : 0;
              // Counts only a difference whose whole interval lies above 1, a slower candidate.
              tally.rightWay += v.different && v.low > 1 ? 1 : 0;
              tally.covered += v.low <= effectList[e] && effectList[e] <= v.high ? 1 : 0;
              tally.equivalent += v.equivalent ? 1 : 0;
              // The composite is left out: this asks whether any single series was called
              // different.
              if (f < kSeriesCount && v.different) anyFalse = true;
            }
            if (e == 0) {
              ++sameCardPairs;
              anyLineFalse += anyFalse ? 1 : 0;
            }
          }
        }
        for (int f = 0; f < kFigures; ++f) {
          const Tally& same = tallies[0][f];
          // Compared% pools all effects of the cell: 780 present of 4 x 200 pairs is 97.5. The
          // false, cover and same columns after it use the first effect alone.
          int present = 0, drawn = 0;
          for (const std::vector<Tally>& ofEffect : tallies) {
            present += ofEffect[f].present;
            drawn += ofEffect[f].pairs;
          }
          std::cout << fmt::format("{:g}\t{:g}\t{:g}\t{:g}\t{}\t{:.1f}\t{:.1f}\t{:.1f}\t{:.1f}",
                                   tick * 1000, icc, runs, perRun, FigureName(f),
                                   drawn > 0 ? 100.0 * present / drawn : 0.0,
                                   same.Rate(same.different), same.Rate(same.covered),
                                   same.Rate(same.equivalent));
          for (size_t e = 1; e < effectList.size(); ++e) {
            const Tally& t = tallies[e][f];
            std::cout << fmt::format("\t{:.1f}\t{:.1f}\t{:.1f}", t.Rate(t.rightWay),
                                     t.Rate(t.covered), t.Rate(t.equivalent));
          }
          // The rate belongs to the cell, not to a figure, so only the composite's row carries it;
          // the others end in an empty column to keep the table even.
          std::cout << fmt::format(
              "\t{}\n",
              f == kFigures - 1
                  ? fmt::format("{:.1f}",
                                sameCardPairs > 0 ? 100.0 * anyLineFalse / sameCardPairs : 0.0)
                  : "");
        }
        // Shows each cell as soon as it is finished, as a full grid can take long.
        std::cout.flush();
      }
    }
  }
  if (failures > 0) return Message(1, fmt::format("{} pairs gave no comparison", failures));
  return 0;
}
