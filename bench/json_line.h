// One line of JSON built in a buffer of fixed size, without allocating, for
// the run record.
#pragma once

#include <cstddef>

namespace kalvor {

// Values are added in order; key is the member's name inside an object and
// null at the top and inside an array. Nesting deeper than kMaxDepth, or
// text that does not fit the buffer, marks the line as cut.
class CJsonLine {
 public:
  static constexpr int kMaxDepth = 8;

  CJsonLine(char* buffer, size_t size);

  void BeginObject(const char* key);
  void EndObject();
  void BeginArray(const char* key);
  void EndArray();
  // A string from bytes that should be UTF-8: a byte that is not part of a
  // well-formed sequence is written as U+FFFD, so the line stays UTF-8.
  void String(const char* key, const char* text);
  void Integer(const char* key, long long value);
  void Boolean(const char* key, bool value);
  void Null(const char* key);

  // Ends the line with a line feed. Returns its length in the buffer, or 0
  // when it was cut or its objects and arrays are not all closed.
  size_t Finish();

 private:
  CJsonLine(const CJsonLine&) = delete;
  CJsonLine& operator=(const CJsonLine&) = delete;

  void Member(const char* key);  // the comma before it and its name
  void Begin(const char* key, char bracket);
  void End(char bracket);
  void Raw(const char* bytes, size_t length);
  void Quoted(const char* text);

  char* m_buffer;
  size_t m_size;
  size_t m_length;  // m_buffer[0, m_length) holds the line so far
  bool m_cut;
  int m_depth;
  bool m_empty[kMaxDepth];  // the open object or array at each depth has no member yet
};

}  // namespace kalvor
