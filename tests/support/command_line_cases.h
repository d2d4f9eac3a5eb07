// Command lines of the host programs and what they must answer: the cases
// every host shares, and a runner for them and each host's own.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kalvor {

struct CommandLineCase {
  const char* name;
  // The whole command line; "PLUGIN" stands for the built plug-in.
  std::vector<std::string> args;
  int exitCode;
  // Texts that standard output and standard error must each contain; an
  // empty one means the stream must be empty.
  std::string out;
  std::string err;
  // NAME=VALUE settings for the host's environment (POSIX only).
  std::vector<std::string> environment = {};
  // The size limit of the files the host writes; 0 for none (POSIX only).
  unsigned long long fileSizeLimit = 0;
  // Files and folders in the host's folder that must not be there after it.
  std::vector<std::string> notMade = {};
};

// The options and exit codes that every host has alike.
std::vector<CommandLineCase> SharedCommandLineCases(const std::string& program);

// Runs each case with the host in a fresh folder and checks its answer;
// errFilter, when given, first takes from standard error what the host
// prints on every run.
void ExpectCommandLineAnswers(
    const std::string& host, const std::vector<CommandLineCase>& cases,
    const std::function<std::string(const std::string&)>& errFilter = nullptr);

}  // namespace kalvor
