// UTF-8: checking, stepping through characters, and text of unknown encoding.
#pragma once

#include <cstddef>
#include <string>

namespace kalvor {

// True for a byte that continues a UTF-8 sequence rather than starting one.
constexpr bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence at text[at] in text[0, size), and its
// code point; 0 when it is not well-formed (overlong forms, surrogates and
// anything above U+10FFFF are not). Allocates nothing, and serves at
// compile time too.
constexpr size_t Utf8SequenceAt(const char* text, size_t size, size_t at, char32_t* codePoint) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  size_t length = 0;
  char32_t value = 0, minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (at + length > size) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if (!IsUtf8Continuation(next)) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}
// The same in a string.
size_t Utf8SequenceAt(const std::string& text, size_t at, char32_t* codePoint);

// The length of the longest start of text[0, length), at most most bytes,
// that does not end inside a UTF-8 sequence: where text is cut to fit, the
// cut falls between characters. Allocates nothing.
size_t Utf8CutLength(const char* text, size_t length, size_t most);

// Whether bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& bytes);

// The length of the UTF-8 sequence that a lead byte starts: 1 to 4; 1 for
// a byte that starts none.
inline size_t Utf8LengthOfLead(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The number of characters (code points) of UTF-8 text; bytes that are not
// well-formed count one each.
size_t Utf8Length(const std::string& text);

// Writes the UTF-8 form of the code point, 1 to 4 bytes, to out and returns
// its length. Allocates nothing.
size_t EncodeUtf8(char32_t codePoint, char* out);

// The bytes as they are when they are valid UTF-8, else decoded as
// Windows-1251 (the plug-in's encoding), so that every output shows text
// from a log or a command line the same way.
std::string DecodeUtf8OrCp1251(const std::string& bytes);

}  // namespace kalvor
