/*
 * Appends JSON to the caller's buffer, with every byte going through Raw. Each value first passes
 * through Member, which writes the comma and the key. Once a piece does not fit, m_cut stays set
 * and later pieces are dropped, so callers can add values unchecked and look only at what Finish
 * returns.
 */
#include "bench/json_line.h"

#include <cstring>

#include "text/utf8.h"

namespace kalvor {

CJsonLine::CJsonLine(char* buffer, size_t size)
    : m_buffer(buffer), m_size(size), m_length(0), m_cut(false), m_depth(0), m_empty() {}

void CJsonLine::Raw(const char* bytes, size_t length) {
  // m_length never exceeds m_size, so this subtraction cannot wrap, while m_length + length could.
  if (m_cut || length > m_size - m_length) {
    m_cut = true;
    return;
  }
  std::memcpy(m_buffer + m_length, bytes, length);
  m_length += length;
}

void CJsonLine::Member(const char* key) {
  if (m_depth > 0) {
    // The first member after a bracket gets no comma; at depth 0 there is no list to separate.
    if (!m_empty[m_depth - 1]) Raw(",", 1);
    m_empty[m_depth - 1] = false;
  }
  if (key != nullptr) {
    Quoted(key);
    Raw(":", 1);
  }
}

void CJsonLine::Quoted(const char* text) {
  Raw("\"", 1);
  const size_t size = std::strlen(text);
  for (size_t at = 0; at < size;) {
    char32_t codePoint = 0;
    const size_t length = Utf8SequenceAt(text, size, at, &codePoint);
    if (length == 0) {
      Raw("\xEF\xBF\xBD", 3);  // U+FFFD
      // Skips one byte only, so that a well-formed character right after a bad byte is still kept.
      ++at;
      continue;
    }
    if (codePoint == '"' || codePoint == '\\') {
      const char escaped[2] = {'\\', static_cast<char>(codePoint)};
      Raw(escaped, 2);
    } else if (codePoint < 0x20 || codePoint == 0x7F) {
      static const char kHex[] = "0123456789abcdef";
      // Code points here are below 0x80, so two hex digits are enough: 0x1F ends in 1f, 0x7F in
      // 7f.
      const char escaped[6] = {'\\', 'u', '0', '0', kHex[codePoint >> 4], kHex[codePoint & 0xF]};
      Raw(escaped, 6);
    } else {
      Raw(text + at, length);
    }
    at += length;
  }
  Raw("\"", 1);
}

void CJsonLine::Begin(const char* key, char bracket) {
  Member(key);
  Raw(&bracket, 1);
  // m_empty has no slot for a ninth level, so the line is given up instead of writing past the
  // array.
  if (m_depth == kMaxDepth) {
    m_cut = true;
    return;
  }
  m_empty[m_depth++] = true;
}

void CJsonLine::End(char bracket) {
  if (m_depth == 0) {
    m_cut = true;
    return;
  }
  --m_depth;
  Raw(&bracket, 1);
}

void CJsonLine::BeginObject(const char* key) { Begin(key, '{'); }
void CJsonLine::EndObject() { End('}'); }
void CJsonLine::BeginArray(const char* key) { Begin(key, '['); }
void CJsonLine::EndArray() { End(']'); }

void CJsonLine::String(const char* key, const char* text) {
  Member(key);
  Quoted(text);
}

void CJsonLine::Integer(const char* key, long long value) {
  Member(key);
  // Digits from the last, of the magnitude as unsigned so that the least
  // value has one too.
  char digits[24];
  size_t at = sizeof digits;
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  // Runs at least once, so that 0 still gives a digit.
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--at] = '-';
  Raw(digits + at, sizeof digits - at);
}

void CJsonLine::Boolean(const char* key, bool value) {
  Member(key);
  Raw(value ? "true" : "false", value ? 4 : 5);
}

void CJsonLine::Null(const char* key) {
  Member(key);
  Raw("null", 4);
}

size_t CJsonLine::Finish() {
  Raw("\n", 1);
  return m_cut || m_depth != 0 ? 0 : m_length;
}

}  // namespace kalvor
