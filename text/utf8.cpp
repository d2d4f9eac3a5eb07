/*
 * Steps through, cuts and encodes UTF-8. Validation and counting both advance by what
 * Utf8SequenceAt returns but differ at 0, its mark for malformed input: one stops, the other moves
 * on. Validity then decides whether bytes are kept or decoded as Windows-1251.
 */
#include "text/utf8.h"

#include "text/cp1251.h"

namespace kalvor {

size_t Utf8SequenceAt(const std::string& text, size_t at, char32_t* codePoint) {
  return Utf8SequenceAt(text.data(), text.size(), at, codePoint);
}

size_t Utf8CutLength(const char* text, size_t length, size_t most) {
  if (length <= most) return length;
  // Back from the first byte left out to the start of its character; a
  // sequence has at most three continuation bytes.
  size_t at = most;
  while (at > 0 && most - at < 3 && IsUtf8Continuation(static_cast<unsigned char>(text[at]))) --at;
  // Still being on a continuation byte means malformed text, so the cut stays at most. For 61 C3
  // A9 with most 2, at moves back to 1 and only 61 is kept.
  return IsUtf8Continuation(static_cast<unsigned char>(text[at])) ? most : at;
}

bool IsValidUtf8(const std::string& bytes) {
  char32_t codePoint;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = Utf8SequenceAt(bytes, at, &codePoint);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

size_t Utf8Length(const std::string& text) {
  size_t count = 0;
  char32_t codePoint;
  for (size_t at = 0; at < text.size(); ++count) {
    const size_t length = Utf8SequenceAt(text, at, &codePoint);
    // Stepping one byte on a 0 keeps the loop from stalling; E2 82 41 counts three.
    at += length == 0 ? 1 : length;
  }
  return count;
}

size_t EncodeUtf8(char32_t codePoint, char* out) {
  if (codePoint < 0x80) {
    out[0] = static_cast<char>(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    // U+0416 becomes D0 96: 0x10 from the upper bits, 0x16 from the low six.
    out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
  out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
  return 4;
}

// One malformed byte sends the whole text through Windows-1251, its well-formed sequences
// included.
std::string DecodeUtf8OrCp1251(const std::string& bytes) {
  return IsValidUtf8(bytes) ? bytes : Cp1251ToUtf8(bytes.data(), bytes.size());
}

}  // namespace kalvor
