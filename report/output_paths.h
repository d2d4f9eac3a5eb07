// The files a report writes, checked before any of them is written.
#pragma once

#include <string>
#include <vector>

struct OutputFile {
  std::string option;  // the option that names it, for messages
  std::string path;    // "-" for standard output
};

// out.csv -> out-runs.csv (suffix "runs")
std::string DerivedPath(const std::string& path, const std::string& suffix);

// Empty when every output has a path of its own that is no input either;
// otherwise the message that says which clash. Paths are compared as
// written, made absolute and normalized (for files that do not exist yet),
// and as the same file on disk (links).
std::string CheckOutputs(const std::vector<OutputFile>& outputs,
                         const std::vector<std::string>& inputs);
