/*
 * Moves the process into a fresh, randomly named folder for the life of a CTempDir, and reads and
 * writes whole files as raw bytes. The current directory belongs to the process, so nested objects
 * must end in the reverse order of their creation.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>

namespace kalvor {

CTempDir::CTempDir() : m_previous(std::filesystem::current_path()) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  m_path = std::filesystem::temp_directory_path() / ("kalvor-test-" + std::to_string(random()));
  std::filesystem::create_directories(m_path);
  std::filesystem::current_path(m_path);
}

CTempDir::~CTempDir() {
  std::error_code ignored;
  // The folder is left before it is deleted, since Windows does not remove a current directory.
  // Errors go into a code because a destructor must not throw.
  std::filesystem::current_path(m_previous, ignored);
  std::filesystem::remove_all(m_path, ignored);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace kalvor
