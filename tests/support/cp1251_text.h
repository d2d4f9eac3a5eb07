// Expected texts in tests are written in UTF-8; the plug-in's are bytes of
// Windows-1251.
#pragma once

#include <string>

namespace kalvor {

// Encodes UTF-8 text as Windows-1251; fails the test on a character that
// the code page lacks.
std::string ToCp1251(const std::string& utf8);

}  // namespace kalvor
