// Windows-1251, the plug-in's single-byte code page, to and from UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "text/utf8.h"

namespace kalvor {

// Code points of the bytes 0x80 to 0xFF; 0x98 is unassigned (U+FFFD).
inline constexpr char16_t kCp1251UpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The Windows-1251 byte of a code point; false when the code page lacks it.
constexpr bool EncodeCp1251Char(char32_t codePoint, char* byte) {
  if (codePoint < 0x80) {
    *byte = static_cast<char>(codePoint);
    return true;
  }
  for (int i = 0; i < 128; ++i) {
    if (kCp1251UpperHalf[i] == codePoint && codePoint != 0xFFFD) {
      *byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// A text in Windows-1251 made from a UTF-8 literal at compile time. `valid`
// is false when the literal is not UTF-8 or holds a character the code page
// lacks; use it in a static_assert.
template <std::size_t N>
struct Cp1251Literal {
  char bytes[N] = {};
  std::size_t size = 0;
  bool valid = true;
  constexpr const char* c_str() const { return bytes; }
  constexpr operator const char*() const { return bytes; }
};

template <std::size_t N>
constexpr Cp1251Literal<N> ToCp1251Literal(const char (&utf8)[N]) {
  Cp1251Literal<N> out;
  for (std::size_t at = 0; at + 1 < N;) {
    char32_t codePoint = 0;
    const std::size_t length = Utf8SequenceAt(utf8, N - 1, at, &codePoint);
    if (length == 0 || !EncodeCp1251Char(codePoint, &out.bytes[out.size])) {
      out.valid = false;
      return out;
    }
    ++out.size;
    at += length;
  }
  return out;
}

// Decodes the NUL-terminated Windows-1251 text to UTF-8. The one unassigned
// byte, 0x98, becomes U+FFFD.
std::string Cp1251ToUtf8(const char* text);
std::string Cp1251ToUtf8(const char* text, size_t size);
// The same into out without allocating: the whole characters that fit in
// size - 1 bytes, then a NUL when size > 0. Returns the length written.
size_t Cp1251ToUtf8(const char* text, char* out, size_t size);

}  // namespace kalvor
