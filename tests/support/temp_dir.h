// A fresh folder for one test, made the current directory while it lives.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kalvor {

class CTempDir {
 public:
  CTempDir();
  ~CTempDir();
  const std::filesystem::path& Path() const { return m_path; }
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_previous;
  std::filesystem::path m_path;
};

std::string ReadFileBytes(const std::string& path);
// The lines of text, each without its line break (LF or CR LF).
std::vector<std::string> TextLines(const std::string& text);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace kalvor
