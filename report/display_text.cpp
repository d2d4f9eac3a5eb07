/*
 * Turns bytes of unknown encoding into UTF-8 and into escaped XML text. SequenceAt is the strict
 * decoder beneath it all: IsValidUtf8 walks a string with it, DecodeUtf8OrCp1251 picks the
 * encoding by that answer, and XmlText walks the decoded text again to escape it by code point.
 */
#include "report/display_text.h"

#include "platform/cp1251.h"

namespace {

// The length of the UTF-8 sequence at text[at] and its code point; 0 when
// it is not well-formed.
size_t SequenceAt(const std::string& text, size_t at, char32_t* codePoint) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  size_t length;
  char32_t value, minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop, so that a sequence cut off by the end is not read past it.
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  // The minimum refuses overlong forms: C0 80 decodes to 0, below 0x80.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

}  // namespace

bool IsValidUtf8(const std::string& bytes) {
  char32_t codePoint;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = SequenceAt(bytes, at, &codePoint);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string DecodeUtf8OrCp1251(const std::string& bytes) {
  // One malformed sequence sends the whole string through Windows-1251; the two encodings are not
  // mixed.
  return IsValidUtf8(bytes) ? bytes : Cp1251ToUtf8(bytes.data(), bytes.size());
}

std::string XmlText(const std::string& bytes) {
  const std::string text = DecodeUtf8OrCp1251(bytes);
  std::string out;
  out.reserve(text.size());
  char32_t codePoint;
  for (size_t at = 0; at < text.size();) {
    // Relies on the decoded text being well-formed, since a length of 0 would not advance.
    const size_t length = SequenceAt(text, at, &codePoint);
    switch (codePoint) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        const bool allowed =
            codePoint >= 0x20 || codePoint == '\t' || codePoint == '\n' || codePoint == '\r';
        if (allowed && codePoint != 0xFFFE && codePoint != 0xFFFF) out.append(text, at, length);
    }
    at += length;
  }
  return out;
}
