/*
 * Checks UTF-16 decoding and the test encoder against the same hand-written bytes. The table is
 * kept in little-endian order, and Swapped derives the big-endian form, so one entry serves both
 * orders and both directions. Malformed input is tested one way at a time, as replacements do not
 * convert back.
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

#include <string>

#include "support/utf16_text.h"

using namespace kalvor;

namespace {

// UTF-16 bytes, little-endian, written out by hand, and their UTF-8 form.
struct Utf16Case {
  const char* name;
  // Built with an explicit length, because the zero high bytes of ASCII would end a plain C
  // string.
  std::string littleEndian;
  std::string utf8;
};

const Utf16Case kBothWays[] = {
    {"ASCII",
     std::string("R\0=\0"
                 "7\0",
                 6),
     "R=7"},
    {"Cyrillic", std::string("\x22\x04\x35\x04", 4), "Те"},
    {"Yo, outside the basic Cyrillic block", std::string("\x01\x04", 2), "Ё"},
    {"the euro sign", std::string("\xac\x20", 2), "€"},
    {"a surrogate pair", std::string("\x3d\xd8\x00\xde", 4), "\xf0\x9f\x98\x80"},
};

std::string Swapped(const std::string& units) {
  std::string out = units;
  // The bound i + 1 leaves an odd last byte where it is.
  for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
  return out;
}

std::string Decoded(const std::string& bytes, bool bigEndian) {
  // One unit gives at most three UTF-8 bytes and a surrogate pair four for its two units, so three
  // per unit is enough. The resize then trims to the length returned.
  std::string out(bytes.size() / 2 * 3, '\0');
  out.resize(kalvor::Utf16ToUtf8(bytes.data(), bytes.size(), bigEndian, &out[0]));
  return out;
}

TEST(Utf16Test, DecodesAndEncodesInBothByteOrders) {
  for (const Utf16Case& c : kBothWays) {
    EXPECT_EQ(Decoded(c.littleEndian, false), c.utf8) << c.name;
    EXPECT_EQ(Decoded(Swapped(c.littleEndian), true), c.utf8) << c.name;
    EXPECT_EQ(kalvor::Utf8ToUtf16(c.utf8, false), c.littleEndian) << c.name;
    EXPECT_EQ(kalvor::Utf8ToUtf16(c.utf8, true), Swapped(c.littleEndian)) << c.name;
  }
}

TEST(Utf16Test, DecodesWhatIsNotWellFormedAsReplacementsAndDropsAnOddByte) {
  const Utf16Case cases[] = {
      {"a lone high surrogate",
       std::string("\x3d\xd8"
                   "A\0",
                   4),
       "\xef\xbf\xbd"
       "A"},
      {"a lone low surrogate", std::string("\x00\xde", 2), "\xef\xbf\xbd"},
      {"a high surrogate at the end", std::string("A\0\x3d\xd8", 4), "A\xef\xbf\xbd"},
      {"an odd last byte", std::string("A\0B", 3), "A"},
  };
  for (const Utf16Case& c : cases) EXPECT_EQ(Decoded(c.littleEndian, false), c.utf8) << c.name;
}

TEST(Utf16Test, EncodesBytesThatAreNotUtf8AsReplacements) {
  EXPECT_EQ(kalvor::Utf8ToUtf16("A\xd0", false), std::string("A\0\xfd\xff", 4));
  // C0 AF is an overlong form of a slash; each of its two bytes becomes a U+FFFD of its own.
  EXPECT_EQ(kalvor::Utf8ToUtf16("\xc0\xaf", false), std::string("\xfd\xff\xfd\xff", 4));
}

}  // namespace
