/*
 * Checks how text of unknown encoding is made fit to show: bytes that are not valid UTF-8 are read
 * as Windows-1251, and XML text is escaped and stripped of characters XML forbids.
 */
#include "report/views/display_text.h"

#include <gtest/gtest.h>

#include "text/utf8.h"

using namespace kalvor;

namespace {

TEST(DisplayTextTest, ValidUtf8StaysAndOtherBytesAreWindows1251) {
  const std::pair<std::string, bool> cases[] = {
      {"plain", true},
      {"\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0", true},  // Папка
      {"\xf0\x9f\x98\x80", true},                          // U+1F600
      {"\xcf\xe0\xef\xea\xe0", false},                     // Папка in Windows-1251
      {"\xc0\xaf", false},                                 // overlong '/'
      {"\xed\xa0\x80", false},                             // a surrogate
      {"\xf4\x90\x80\x80", false},                         // above U+10FFFF
      {"\xe2\x82", false},                                 // cut short
      {"\x80", false},                                     // a lone continuation
  };
  for (const auto& [bytes, valid] : cases) {
    EXPECT_EQ(kalvor::IsValidUtf8(bytes), valid) << bytes;
    const std::string decoded = kalvor::DecodeUtf8OrCp1251(bytes);
    // Whatever came in, the result must be valid UTF-8, even for the malformed inputs.
    EXPECT_TRUE(kalvor::IsValidUtf8(decoded)) << bytes;
    if (valid) {
      EXPECT_EQ(decoded, bytes);
    }
  }
  EXPECT_EQ(kalvor::DecodeUtf8OrCp1251("\xcf\xe0\xef\xea\xe0"),
            "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0");
  EXPECT_EQ(kalvor::DecodeUtf8OrCp1251("\xc0\xaf"), "\xd0\x90\xd0\x87");  // А Ї
}

TEST(DisplayTextTest, XmlTextEscapesAndDropsWhatXmlCannotHold) {
  EXPECT_EQ(XmlText("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
  // The length 8 is given because the text holds a zero byte, at which a plain literal would end.
  // Tab and line feed stay.
  EXPECT_EQ(XmlText(std::string("\x01x\x1f\ty\n\0z", 8)), "x\ty\nz");
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(XmlText("a\xef\xbf\xbe"
                    "b\xef\xbf\xbf"),
            "ab");  // U+FFFE, U+FFFF
  // The lone byte is decoded and the bracket after it is still escaped.
  EXPECT_EQ(XmlText("\xcf<"), "\xd0\x9f&lt;");
}

}  // namespace
