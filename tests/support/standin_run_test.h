// Whole runs of the built plug-in in the stand-in host, each test in a
// folder of its own that is the host's current folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/host_process.h"
#include "support/temp_dir.h"

namespace kalvor {

class CStandinRunTest : public ::testing::Test {
 protected:
  HostRun Run(std::vector<std::string> args) {
    HostOptions options;
    options.args = args;
    return RunStandin(m_dir.Path().string(), options);
  }
  std::string Log() const { return ReadFileBytes(m_dir.File("Kalvor.log")); }
  bool LogExists() const { return std::filesystem::exists(m_dir.File("Kalvor.log")); }
  void Settings(const std::string& ini) { WriteFileBytes(m_dir.File("Kalvor.ini"), ini); }

  CTempDir m_dir;
};

}  // namespace kalvor
