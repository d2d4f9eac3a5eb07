#include "text/cp1251.h"

#include <cstring>

#include "text/utf8.h"

namespace kalvor {

namespace {

// The UTF-8 bytes of one Windows-1251 byte, at most three; returns how many.
size_t Cp1251ByteToUtf8(char byte, char (&out)[3]) {
  const unsigned char code = static_cast<unsigned char>(byte);
  const char16_t cp = code < 0x80 ? code : kCp1251UpperHalf[code - 0x80];
  // A code point of the code page takes at most three bytes.
  return EncodeUtf8(cp, out);
}

}  // namespace

std::string Cp1251ToUtf8(const char* text, size_t size) {
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    char bytes[3];
    out.append(bytes, Cp1251ByteToUtf8(text[i], bytes));
  }
  return out;
}

size_t Cp1251ToUtf8(const char* text, char* out, size_t size) {
  size_t length = 0;
  for (; *text != '\0'; ++text) {
    char bytes[3];
    const size_t count = Cp1251ByteToUtf8(*text, bytes);
    if (length + count >= size) break;
    for (size_t i = 0; i < count; ++i) out[length++] = bytes[i];
  }
  if (size > 0) out[length] = '\0';
  return length;
}

std::string Cp1251ToUtf8(const char* text) { return Cp1251ToUtf8(text, std::strlen(text)); }

}  // namespace kalvor
