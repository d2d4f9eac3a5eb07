// UTF-8: checking, stepping through characters, and text of unknown encoding.
#pragma once

#include <cstddef>
#include <string>

namespace kalvor {

// The length of the UTF-8 sequence at text[at] and its code point; 0 when it
// is not well-formed (overlong forms, surrogates and anything above U+10FFFF
// are not).
size_t Utf8SequenceAt(const std::string& text, size_t at, char32_t* codePoint);
// The same in text[0, size), without allocating.
size_t Utf8SequenceAt(const char* text, size_t size, size_t at, char32_t* codePoint);

// Whether bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& bytes);

// True for a byte that continues a UTF-8 sequence rather than starting one.
inline bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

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

// Appends the UTF-8 form of the code point.
void AppendUtf8(char32_t codePoint, std::string* out);

// The bytes as they are when they are valid UTF-8, else decoded as
// Windows-1251 (the plug-in's encoding), so that every output shows text
// from a log or a command line the same way.
std::string DecodeUtf8OrCp1251(const std::string& bytes);

}  // namespace kalvor
