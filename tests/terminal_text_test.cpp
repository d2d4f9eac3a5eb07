#include "text/terminal_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace kalvor;

namespace {

TEST(EscapeControlsTest, WritesControlCharactersAsHexEscapes) {
  struct Case {
    std::string text;
    size_t size;
    std::string shown;
  };
  const Case cases[] = {
      {"/models/gear box.stp", 64, "/models/gear box.stp"},
      {"\x1b[2J\x1b]0;title\x07", 64, "\\x1b[2J\\x1b]0;title\\x07"},
      {"a\tb\rc\nd\x7f", 64, "a\\x09b\\x0dc\\x0ad\\x7f"},
      // UTF-8 text stays; U+009B, the one-character escape, does not.
      {"\xd0\x94\xd0\xb0 \xc2\x9b"
       "31m \xc2\xa0",
       64,
       "\xd0\x94\xd0\xb0 \\xc2\\x9b"
       "31m \xc2\xa0"},
      {"\xc2", 64, "\xc2"},
      // Only whole escapes fit: no half of one reaches the terminal.
      {"ab\x1b", 6, "ab"},
      {"ab\x1b", 7, "ab\\x1b"},
      {"abc", 1, ""},
  };
  for (const Case& c : cases) {
    char out[64];
    std::memset(out, '#', sizeof out);
    const size_t length = kalvor::EscapeControls(c.text.c_str(), out, c.size);
    EXPECT_EQ(std::string(out), c.shown) << c.shown;
    EXPECT_EQ(length, c.shown.size()) << c.shown;
  }
}

}  // namespace
