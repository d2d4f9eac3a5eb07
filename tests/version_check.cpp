// Reads the version resource of a DLL or program back as Windows does for
// its file properties, and compares it with the project's version.
// Usage: kalvor_version_check FILE; exit 0 when it matches.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kalvor_version.h"

namespace {

// A string of the US English, Unicode table, or "" when there is none.
std::string StringValue(const std::vector<char>& info, const char* name) {
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  char* value = nullptr;
  UINT length = 0;
  // The pointer returned leads into info itself, so the text is copied out below.
  if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
      length == 0) {
    return "";
  }
  // The reported length counts the closing NUL; measuring with strlen keeps it out of the string,
  // where it would break the comparison.
  return std::string(value, std::strlen(value));
}

// "major.minor.patch.build" from the two halves of a fixed version.
std::string Dotted(DWORD high, DWORD low) {
  char text[64];
  // Each half packs two 16-bit numbers: 0x00010002 as the high half prints as "1.2".
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<unsigned>(HIWORD(high)),
                static_cast<unsigned>(LOWORD(high)), static_cast<unsigned>(HIWORD(low)),
                static_cast<unsigned>(LOWORD(low)));
  return text;
}

// The file's name without its folder.
std::string BaseName(const std::string& path) {
  // Both separators count, so "out\a.dll" and "out/a.dll" both give "a.dll".
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kalvor_version_check FILE\n");
    return 2;
  }
  const char* file = argv[1];
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(file, &handle);
  std::vector<char> info(size);
  // A size of 0 is tested first, so the block is not read into an empty buffer.
  if (size == 0 || !GetFileVersionInfoA(file, 0, size, info.data())) {
    std::fprintf(stderr, "kalvor_version_check: %s has no version resource\n", file);
    return 1;
  }

  int failures = 0;
  // Prints each value and counts a mismatch instead of stopping, so one run reports all the
  // differences.
  auto expect = [&](const char* what, const std::string& actual, const std::string& wanted) {
    std::printf("%s: %s\n", what, actual.c_str());
    if (actual != wanted) {
      std::fprintf(stderr, "kalvor_version_check: %s %s is \"%s\", not \"%s\"\n", file, what,
                   actual.c_str(), wanted.c_str());
      ++failures;
    }
  };

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root block holds the binary version numbers. Its length and signature are checked before
  // its fields are read.
  if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
      length < sizeof *fixed || fixed->dwSignature != VS_FFI_SIGNATURE) {
    std::fprintf(stderr, "kalvor_version_check: %s has no fixed version\n", file);
    return 1;
  }
  const std::string wantedNumbers = std::string(KALVOR_VERSION) + ".0";
  expect("file version number", Dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS),
         wantedNumbers);
  expect("product version number", Dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS),
         wantedNumbers);

  expect("FileVersion", StringValue(info, "FileVersion"), KALVOR_VERSION);
  expect("ProductVersion", StringValue(info, "ProductVersion"), KALVOR_VERSION);
  expect("ProductName", StringValue(info, "ProductName"), "Kalvor");
  // The resource must carry the name the file has now, so a renamed copy does not match.
  expect("OriginalFilename", StringValue(info, "OriginalFilename"), BaseName(file));
  const std::string description = StringValue(info, "FileDescription");
  std::printf("FileDescription: %s\n", description.c_str());
  // Only the beginning is fixed. On a text shorter than seven characters compare takes what there
  // is, so an absent description counts as a failure and does not throw.
  if (description.compare(0, 7, "Kalvor ") != 0) {
    std::fprintf(stderr, "kalvor_version_check: %s has no description of its own\n", file);
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
