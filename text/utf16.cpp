/*
 * Decodes UTF-16 one unit at a time, joins surrogate pairs and passes each code point to
 * EncodeUtf8.
 */
#include "text/utf16.h"

#include "text/utf8.h"

namespace kalvor {

namespace {

char16_t UnitAt(const unsigned char* p, bool bigEndian) {
  return static_cast<char16_t>(bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}

}  // namespace

size_t Utf16ToUtf8(const char* data, size_t size, bool bigEndian, char* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  const size_t units = size / 2;
  size_t length = 0;
  for (size_t i = 0; i < units; ++i) {
    const char16_t unit = UnitAt(p + 2 * i, bigEndian);
    char32_t codePoint = unit;
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      // The 0 used past the end is no low surrogate, so a trailing high one becomes U+FFFD.
      const char16_t next = i + 1 < units ? UnitAt(p + 2 * (i + 1), bigEndian) : 0;
      if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, whose four bytes fit the six allowed
        // for two units.
        codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      } else {
        codePoint = 0xFFFD;
      }
    }
    length += EncodeUtf8(codePoint, out + length);
  }
  return length;
}

}  // namespace kalvor
