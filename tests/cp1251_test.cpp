/*
 * Checks the conversion between UTF-8 and code page 1251 in both directions. Outside Windows,
 * decoding is compared with the system's iconv; encoding is checked by a round trip through the
 * decoder and by cases the page cannot hold. The compile-time converter for literals is checked by
 * static_assert and against the run-time one.
 */
#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <string>

#include "support/cp1251_text.h"

#if !defined(_WIN32)
#include <iconv.h>

using namespace kalvor;
#endif

namespace {

#if !defined(_WIN32)
TEST(Cp1251Test, DecodesEveryByteAsTheSystemConverterDoes) {
  iconv_t converter = iconv_open("UTF-8", "CP1251");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 0x98) continue;  // unassigned in the code page
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPointer = in;
    char* outPointer = out;
    size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft), static_cast<size_t>(-1))
        << byte;
    // outLeft is the space iconv left unused: a two-byte character leaves 6 of 8, so 2 bytes are
    // compared.
    EXPECT_EQ(kalvor::Cp1251ToUtf8(in, 1), std::string(out, sizeof out - outLeft)) << byte;
  }
  iconv_close(converter);
}
#endif

TEST(Cp1251Test, EncodesEveryByteItDecodes) {
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 0x98) continue;
    const char c = static_cast<char>(byte);
    bool exact = false;
    EXPECT_EQ(kalvor::Utf8ToCp1251(kalvor::Cp1251ToUtf8(&c, 1), &exact), std::string(1, c)) << byte;
    EXPECT_TRUE(exact) << byte;
  }
}

TEST(Cp1251Test, MarksWhatTheCodePageCannotHold) {
  struct Case {
    std::string utf8;
    std::string bytes;
    bool exact;
  };
  const Case cases[] = {
      {"\xd0\x81\xd1\x91", "\xa8\xb8", true},  // Ё ё
      {"\xe2\x82\xac"
       "1",
       "\x88"
       "1",
       true},                          // €1
      {"a\xe4\xb8\xad", "a?", false},  // a and a CJK character
      {"\xd0", "?", false},            // a sequence cut short
      {"\xef\xbf\xbd", "?", false},    // U+FFFD is no byte of the page
  };
  for (const Case& c : cases) {
    // Starts at the opposite of the expected value, so a call that leaves exact unset fails.
    bool exact = !c.exact;
    EXPECT_EQ(kalvor::Utf8ToCp1251(c.utf8, &exact), c.bytes) << c.utf8;
    EXPECT_EQ(exact, c.exact) << c.utf8;
  }
}

// Checked where the compiler sees them: a literal that cannot be encoded
// fails its static_assert.
constexpr auto kYo = kalvor::ToCp1251Literal("\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0 OY");
// Four Cyrillic letters of two bytes each and three ASCII characters make 11 bytes of UTF-8 but 7
// in the code page, so index 7 holds the terminator.
static_assert(kYo.valid && kYo.size == 7 && kYo.bytes[0] == '\xa8' && kYo.bytes[7] == '\0');
static_assert(!kalvor::ToCp1251Literal("\xe4\xb8\xad").valid);
// The byte 0xff cannot occur in UTF-8 at all.
static_assert(!kalvor::ToCp1251Literal("\xff").valid);

TEST(Cp1251Test, LiteralsEncodeAsAtRunTime) {
  EXPECT_EQ(std::string(kYo.c_str()), kalvor::Utf8ToCp1251("\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0 OY"));
}

}  // namespace
