#include "files/profile_lookup.h"

#include <cstring>

namespace kalvor {

namespace {

// One piece of the file: [begin, end).
struct Span {
  const char* begin;
  const char* end;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1a';
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

Span Trim(Span s) {
  while (s.begin < s.end && IsBlank(*s.begin)) ++s.begin;
  while (s.end > s.begin && IsBlank(s.end[-1])) --s.end;
  return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

bool SameName(Span s, const char* name) {
  const size_t length = std::strlen(name);
  if (static_cast<size_t>(s.end - s.begin) != length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (AsciiLower(s.begin[i]) != AsciiLower(name[i])) return false;
  }
  return true;
}

// The name of a section header line, or false when the line is none.
bool SectionName(Span line, Span* name) {
  if (line.begin == line.end || *line.begin != '[') return false;
  const char* close = line.end;
  while (close > line.begin && close[-1] != ']') --close;
  if (close == line.begin) return false;
  *name = Trim(Span{line.begin + 1, close - 1});
  return true;
}

// Splits a key line at its first '='; a line without one is a key with an
// empty value.
void SplitKeyLine(Span line, Span* key, Span* value) {
  const char* equals = line.begin;
  while (equals < line.end && *equals != '=') ++equals;
  *key = Trim(Span{line.begin, equals});
  *value = equals < line.end ? Trim(Span{equals + 1, line.end}) : Span{line.end, line.end};
}

// A value in one matching pair of quotes loses them; a NUL ends it.
Span Unquote(Span value) {
  const char* nul =
      static_cast<const char*>(std::memchr(value.begin, '\0', value.end - value.begin));
  if (nul != nullptr) value.end = nul;
  if (value.end - value.begin >= 2 && (*value.begin == '"' || *value.begin == '\'') &&
      value.end[-1] == *value.begin) {
    ++value.begin;
    --value.end;
  }
  return value;
}

int CopyValue(Span value, char* out, int out_size) {
  size_t length = static_cast<size_t>(value.end - value.begin);
  if (length > static_cast<size_t>(out_size - 1)) length = out_size - 1;
  std::memcpy(out, value.begin, length);
  out[length] = '\0';
  return static_cast<int>(length);
}

}  // namespace

int LookupProfileString(const char* data, size_t size, const char* section, const char* key,
                        char* out, int out_size) {
  if (out_size <= 0) return 0;
  out[0] = '\0';
  const char* p = data;
  const char* end = data + size;
  if (size >= 3 && std::memcmp(p, "\xef\xbb\xbf", 3) == 0) p += 3;

  // True within the first section of the wanted name.
  bool inside = false;
  while (p < end) {
    while (p < end && IsLineBreak(*p)) ++p;
    const char* line_end = p;
    while (line_end < end && !IsLineBreak(*line_end)) ++line_end;
    const Span line = Trim(Span{p, line_end});
    p = line_end;
    if (line.begin == line.end) continue;

    Span name;
    if (SectionName(line, &name)) {
      // Only the first section of that name is searched.
      if (inside) return 0;
      inside = SameName(name, section);
      continue;
    }
    if (!inside) continue;
    Span line_key, value;
    SplitKeyLine(line, &line_key, &value);
    if (SameName(line_key, key)) return CopyValue(Unquote(value), out, out_size);
  }
  return 0;
}

}  // namespace kalvor
