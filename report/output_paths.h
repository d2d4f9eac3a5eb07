// The files a report writes, checked before any of them is written.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kalvor {

struct OutputFile {
  std::string option;  // the option that names it, for messages
  std::string path;    // UTF-8; "-" for standard output
  std::function<void(std::ostream&)> write;
};

// out.csv -> out-runs.csv (suffix "runs")
std::string DerivedPath(const std::string& path, const std::string& suffix);

// A file the report reads, which no output may write.
struct InputFile {
  std::string what;  // "the log", "the run record", for messages
  std::string path;  // UTF-8
};

// Empty when every output names a file (not a folder, no trailing
// separator) of its own that is no input either, and standard output, when
// an output goes there, is no input; otherwise the message that says what
// is wrong. Paths are compared as written, made absolute and normalized (for
// files that do not exist yet), and as the same file on disk (links).
std::string CheckOutputs(const std::vector<OutputFile>& outputs,
                         const std::vector<InputFile>& inputs);

}  // namespace kalvor
