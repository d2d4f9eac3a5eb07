/*
 * Converts the UTF-8 of expected texts to Windows-1251 one sequence at a time; ToCp1251 also fails
 * the test when a character had to be replaced.
 */
#include "support/cp1251_text.h"

#include <gtest/gtest.h>

#include "text/cp1251.h"
#include "text/utf8.h"

namespace kalvor {

std::string Utf8ToCp1251(const std::string& utf8, bool* exact) {
  std::string out;
  out.reserve(utf8.size());
  bool all = true;
  for (size_t at = 0; at < utf8.size();) {
    char32_t codePoint = 0;
    const size_t length = Utf8SequenceAt(utf8, at, &codePoint);
    char byte = '?';
    if (length == 0 || !EncodeCp1251Char(codePoint, &byte)) all = false;
    out.push_back(length == 0 ? '?' : byte);
    // A malformed byte is passed over alone, so the loop moves on and the next character is still
    // read.
    at += length == 0 ? 1 : length;
  }
  if (exact != nullptr) *exact = all;
  return out;
}

std::string ToCp1251(const std::string& utf8) {
  bool exact = false;
  std::string bytes = Utf8ToCp1251(utf8, &exact);
  EXPECT_TRUE(exact) << "no Windows-1251 bytes for all of " << utf8;
  return bytes;
}

}  // namespace kalvor
