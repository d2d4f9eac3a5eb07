// Cutting UTF-8 text to fit a buffer: between characters, never inside one.
#include <gtest/gtest.h>

#include <string>

#include "text/utf8.h"

namespace kalvor {
namespace {

TEST(Utf8CutTest, CutFallsBetweenCharacters) {
  // The host path's buffer holds 511 bytes and a NUL.
  const size_t most = 511;
  struct Case {
    const char* name;
    std::string text;
    size_t kept;
  };
  const Case cases[] = {
      {"511 bytes fit", std::string(511, 'a'), 511},
      {"512 bytes are cut", std::string(512, 'a'), 511},
      {"a two-byte letter ending at 511", std::string(509, 'a') + "я", 511},
      {"a two-byte letter across the end", std::string(510, 'a') + "я", 510},
      {"a three-byte sign across the end", std::string(509, 'a') + "€", 509},
      {"a four-byte sign across the end", std::string(508, 'a') + "\xF0\x9F\x98\x80", 508},
      {"Cyrillic throughout, 512 bytes",
       [] {
         std::string s;
         for (int i = 0; i < 256; ++i) s += "ж";
         return s;
       }(),
       510},
      {"continuation bytes without a lead", std::string(507, 'a') + std::string(5, '\x80'), 511},
      {"short text", "abc", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8CutLength(c.text.data(), c.text.size(), most), c.kept) << c.name;
  }
}

}  // namespace
}  // namespace kalvor
