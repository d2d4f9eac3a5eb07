#include "report/output_paths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const fs::path x = fs::weakly_canonical(fs::absolute(a, error), error).lexically_normal();
  const fs::path y = fs::weakly_canonical(fs::absolute(b, error), error).lexically_normal();
  if (x == y) return true;
  return fs::equivalent(a, b, error) && !error;
}

}  // namespace

std::string DerivedPath(const std::string& path, const std::string& suffix) {
  const fs::path p(path);
  return (p.parent_path() / (p.stem().string() + "-" + suffix + p.extension().string())).string();
}

std::string CheckOutputs(const std::vector<OutputFile>& outputs,
                         const std::vector<std::string>& inputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const OutputFile& output = outputs[i];
    if (output.path == "-") {
      for (size_t j = i + 1; j < outputs.size(); ++j) {
        if (outputs[j].path == "-") {
          return output.option + " and " + outputs[j].option +
                 " would both write to standard output";
        }
      }
      continue;
    }
    for (const std::string& input : inputs) {
      if (SameFile(output.path, input)) {
        return output.option + " would write " + output.path + " over the log " + input;
      }
    }
    for (size_t j = i + 1; j < outputs.size(); ++j) {
      if (outputs[j].path != "-" && SameFile(output.path, outputs[j].path)) {
        return output.option + " and " + outputs[j].option + " would both write " + output.path;
      }
    }
  }
  return "";
}
