// Files a log cannot be written to, each made at a path by the test.
#pragma once

#include <string>
#include <vector>

namespace kalvor {

struct UnusableFile {
  const char* name;
  void (*make)(const std::string& path);
};

// A folder, read-only files (one with content, one empty) and, on POSIX, a
// FIFO without a reader and a device.
const std::vector<UnusableFile>& UnusableFiles();

// The bytes of the file at path when it is a regular one, else "".
std::string RegularFileBytes(const std::string& path);

// Gives the owner write permission again, so that the folder can be removed.
void MakeWritableAgain(const std::string& path);

}  // namespace kalvor
