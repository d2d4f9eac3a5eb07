#include "text/utf8.h"

#include "text/cp1251.h"

namespace kalvor {

size_t Utf8SequenceAt(const std::string& text, size_t at, char32_t* codePoint) {
  return Utf8SequenceAt(text.data(), text.size(), at, codePoint);
}

size_t Utf8SequenceAt(const char* text, size_t size, size_t at, char32_t* codePoint) {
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

void AppendUtf8(char32_t codePoint, std::string* out) {
  char bytes[4];
  out->append(bytes, EncodeUtf8(codePoint, bytes));
}

std::string DecodeUtf8OrCp1251(const std::string& bytes) {
  return IsValidUtf8(bytes) ? bytes : Cp1251ToUtf8(bytes.data(), bytes.size());
}

}  // namespace kalvor
