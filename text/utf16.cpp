#include "text/utf16.h"

#include "text/utf8.h"

namespace kalvor {

namespace {

char16_t UnitAt(const unsigned char* p, bool bigEndian) {
  return static_cast<char16_t>(bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}

void AppendUnit(char16_t unit, bool bigEndian, std::string* out) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out->push_back(bigEndian ? high : low);
  out->push_back(bigEndian ? low : high);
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
      const char16_t next = i + 1 < units ? UnitAt(p + 2 * (i + 1), bigEndian) : 0;
      if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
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

std::string Utf8ToUtf16(const std::string& utf8, bool bigEndian) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    char32_t codePoint = 0xFFFD;
    const size_t length = Utf8SequenceAt(utf8, at, &codePoint);
    at += length == 0 ? 1 : length;
    if (codePoint >= 0x10000) {
      AppendUnit(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)), bigEndian, &out);
      AppendUnit(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)), bigEndian, &out);
    } else {
      AppendUnit(static_cast<char16_t>(codePoint), bigEndian, &out);
    }
  }
  return out;
}

}  // namespace kalvor
