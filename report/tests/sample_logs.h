// Logs as the plug-in writes them, for the report's tests.
#pragma once

#include <string>
#include <vector>

namespace kalvor {

// The records of one run, in UTF-8: the events and the summary of a run
// with two, one and one measurements, times as given.
std::vector<std::string> ExampleRunLines(const std::string& date = "9/6/2011");

// Lines as bytes of the log: CR LF before each, Windows-1251.
std::string LogBytes(const std::vector<std::string>& lines);

}  // namespace kalvor
