/*
 * Checks the destinations of a report before writing starts, and derives sibling file names.
 * CheckOutputs takes the outputs in order and returns the message for the first conflict it meets,
 * or an empty string. Standard output is handled apart from named files, which are first tested
 * for being folders and then compared through SameFile with the inputs and the later outputs.
 */
#include "report/output_paths.h"

#include <filesystem>

#include "console/console_text.h"
#include "report/words/language.h"

namespace kalvor {

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 inside; on Windows the path type holds UTF-16.
fs::path PathOf(const std::string& utf8) { return fs::u8path(utf8); }

// Canonical paths also match names of files that do not exist yet. The equivalent call adds what
// path text cannot show, such as two hard links to one file; it reports an error when the files
// are missing, and that counts as different.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const fs::path x = fs::weakly_canonical(fs::absolute(PathOf(a), error), error).lexically_normal();
  const fs::path y = fs::weakly_canonical(fs::absolute(PathOf(b), error), error).lexically_normal();
  if (x == y) return true;
  return fs::equivalent(PathOf(a), PathOf(b), error) && !error;
}

// Whether the path can only name a folder.
bool NamesFolder(const std::string& path) {
  std::error_code error;
  const fs::path p = PathOf(path);
  return !p.has_filename() || p.filename() == "." || p.filename() == ".." ||
         fs::is_directory(p, error);
}

}  // namespace

// Only the last extension is split off: "a/out.tar.gz" with "runs" becomes "a/out.tar-runs.gz",
// and "out" becomes "out-runs".
std::string DerivedPath(const std::string& path, const std::string& suffix) {
  const fs::path p = PathOf(path);
  return (p.parent_path() / PathOf(p.stem().u8string() + "-" + suffix + p.extension().u8string()))
      .u8string();
}

std::string CheckOutputs(const std::vector<OutputFile>& outputs,
                         const std::vector<InputFile>& inputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const OutputFile& output = outputs[i];
    if (output.path == "-") {
      // Starting at i + 1 looks at each pair once, and names the earlier option first in the
      // message.
      for (size_t j = i + 1; j < outputs.size(); ++j) {
        if (outputs[j].path == "-") {
          return Say("{} and {} would both write to standard output", output.option,
                     outputs[j].option);
        }
      }
      for (const InputFile& input : inputs) {
        if (kalvor::IsStandardOutput(input.path)) {
          return Say("standard output is {} {}: {} would write over it; send it elsewhere",
                     Tr(input.what.c_str()), input.path, output.option);
        }
      }
      // "-" is no file name here, so the folder and file checks below must not see it.
      continue;
    }
    if (NamesFolder(output.path)) {
      return Say("{} {} names a folder; give it a file name", output.option, output.path);
    }
    for (const InputFile& input : inputs) {
      if (SameFile(output.path, input.path)) {
        return Say("{} would write {} over {} {}", output.option, output.path,
                   Tr(input.what.c_str()), input.path);
      }
    }
    for (size_t j = i + 1; j < outputs.size(); ++j) {
      // A later "-" is left out because it gets its own turn in the outer loop.
      if (outputs[j].path != "-" && SameFile(output.path, outputs[j].path)) {
        return Say("{} and {} would both write {}", output.option, outputs[j].option, output.path);
      }
    }
  }
  return "";
}

}  // namespace kalvor
