// Writes a Kalvor.log of many runs through the plug-in's own log class and
// results summary, with times from a chosen distribution: for measuring how
// kalvor-report copes with size, and for calibrating its verdicts.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <system_error>

#include "benchmarks/synthetic_runs.h"
#include "benchmarks/tool_command_line.h"

namespace {

int Message(int status, const std::string& text) {
  std::cerr << "kalvor-report-synth: " << text << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes a Kalvor.log of RUNS synthetic runs to FILE, as the plug-in writes it.",
               "kalvor-report-synth"};
  long long runs = 0;
  std::string file;
  unsigned long long seed = 1;
  kalvor::bench::RunModel model;
  app.add_option("runs", runs, "how many runs")->check(CLI::NonNegativeNumber);
  app.add_option("file", file, "the log to write (replaced)");
  app.add_option("--seed", seed, "seed of the random times (default 1)");
  app.add_option("--measurements", model.measurements,
                 "rotations a series and regenerations a run (default 3)")
      ->check(CLI::Range(1, 100000));
  app.add_option("--between", model.between, "sd of the run effect, log scale (default 0)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--within", model.within, "sd within a run, log scale (default 0.03)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--shared", model.shared,
                 "share of the run effect common to all series (default 0.4)")
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--scale", model.scale, "factor on every time (default 1)")
      ->check(CLI::PositiveNumber);
  if (const std::optional<int> done = kalvor::bench::ParseToolCommandLine(app, argc, argv))
    return *done;
  if (file.empty()) return Message(2, "RUNS and FILE are needed (see --help)");

  std::error_code error;
  const std::filesystem::path target = std::filesystem::absolute(file, error);
  if (error) return Message(1, "cannot resolve " + file);
  std::mt19937_64 random(seed);
  bool written = false;
  {
    // The log class writes Kalvor.log in the current folder.
    kalvor::bench::ScratchFolder scratch;
    if (!scratch.ok()) return Message(1, "cannot make a scratch folder");
    written = kalvor::bench::WriteKalvorLog(runs, [&] { return DrawRun(model, random); });
    if (written) {
      // A move within one file system; a copy across two.
      std::filesystem::rename("Kalvor.log", target, error);
      if (error) {
        error.clear();
        std::filesystem::copy_file("Kalvor.log", target,
                                   std::filesystem::copy_options::overwrite_existing, error);
      }
      written = !error;
    }
  }
  return written ? 0 : Message(1, "cannot write " + file);
}
