/*
 * Encodes UTF-8 as UTF-16 one code point at a time, writing each unit as two bytes in the order
 * asked for.
 */
#include "support/utf16_text.h"

#include "text/utf8.h"

namespace kalvor {

namespace {

void AppendUnit(char16_t unit, bool bigEndian, std::string* out) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out->push_back(bigEndian ? high : low);
  out->push_back(bigEndian ? low : high);
}

}  // namespace

std::string Utf8ToUtf16(const std::string& utf8, bool bigEndian) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    char32_t codePoint = 0xFFFD;
    const size_t length = Utf8SequenceAt(utf8, at, &codePoint);
    // A length of 0 still advances one byte, so malformed input cannot stall the loop.
    at += length == 0 ? 1 : length;
    if (codePoint >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its low ten, 0x200,
      // give DE00.
      AppendUnit(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)), bigEndian, &out);
      AppendUnit(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)), bigEndian, &out);
    } else {
      AppendUnit(static_cast<char16_t>(codePoint), bigEndian, &out);
    }
  }
  return out;
}

}  // namespace kalvor
