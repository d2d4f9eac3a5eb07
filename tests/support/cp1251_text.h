// Expected texts in tests are written in UTF-8; the plug-in's are bytes of
// Windows-1251.
#pragma once

#include <string>

namespace kalvor {

// Encodes UTF-8 as Windows-1251. A character the code page lacks, or a byte
// that is not well-formed UTF-8, becomes '?' and makes *exact false (when
// given).
std::string Utf8ToCp1251(const std::string& utf8, bool* exact = nullptr);

// Encodes UTF-8 text as Windows-1251; fails the test on a character that
// the code page lacks.
std::string ToCp1251(const std::string& utf8);

}  // namespace kalvor
