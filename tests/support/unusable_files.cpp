/*
 * Makes, at a path the test picks, things that stand where a log should be. A test calls make on
 * an absent path, compares RegularFileBytes before and after its run, and calls MakeWritableAgain
 * before its folder is removed.
 */
#include "support/unusable_files.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>

#include "support/temp_dir.h"

namespace kalvor {

namespace {

void MakeReadOnlyFile(const std::string& path, const std::string& bytes) {
  // The write comes first: once the permissions are replaced, nobody has write permission.
  WriteFileBytes(path, bytes);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
}

}  // namespace

const std::vector<UnusableFile>& UnusableFiles() {
  static const std::vector<UnusableFile> files = {
    {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    {"a read-only file", [](const std::string& path) { MakeReadOnlyFile(path, "\r\nold"); }},
    {"an empty read-only file", [](const std::string& path) { MakeReadOnlyFile(path, ""); }},
#if !defined(_WIN32)
    // Opening a FIFO for writing waits for a reader: there is none.
    {"a FIFO without a reader",
     [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }},
    {"a device",
     [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }},
#endif
  };
  return files;
}

std::string RegularFileBytes(const std::string& path) {
  // The type is asked before any read, so a FIFO is not opened, which would wait for a writer. The
  // check follows links: the one to /dev/null counts as a device.
  return std::filesystem::is_regular_file(path) ? ReadFileBytes(path) : "";
}

void MakeWritableAgain(const std::string& path) {
  std::error_code ignored;
  std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, ignored);
}

}  // namespace kalvor
