#include "bench/summary_line.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace kalvor {

namespace {

// Below this many ten-thousandths the product value * 10^4 is off the exact
// one by at most 2^-14, far inside kTieMargin.
constexpr double kScaledLimit = 1e12;
constexpr double kTieMargin = 1.0 / 1024;

// The decimal digits of n, right-aligned, ending at end; returns where they
// begin.
char* WriteDigits(uint64_t n, char* end) {
  do {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return end;
}

// The text of n ten-thousandths as "%9.4f" writes it: at least one whole
// digit, four decimals, blanks in front up to 9 characters. out has room for
// 24 bytes; returns the length.
int WriteTenThousandths(uint64_t n, char* out) {
  char digits[24];
  char* const end = digits + sizeof digits;
  char* begin = WriteDigits(n / 10000, end - 5);
  end[-5] = '.';
  uint64_t decimals = n % 10000;
  for (int i = 1; i <= 4; ++i, decimals /= 10) end[-i] = static_cast<char>('0' + decimals % 10);
  while (end - begin < 9) *--begin = ' ';
  const int length = static_cast<int>(end - begin);
  std::memcpy(out, begin, static_cast<size_t>(length));
  return length;
}

void CutInto(const char* text, int length, char* out, int size) {
  if (length > size - 1) length = size - 1;
  std::memcpy(out, text, static_cast<size_t>(length));
  out[length] = '\0';
}

}  // namespace

int FormatFigure(double value, char* out, int size) {
  const double scaled = value * 10000.0;
  if (scaled >= 0.0 && scaled < kScaledLimit && !std::signbit(value)) {
    // The fraction is exact: a double less its whole part.
    const uint64_t whole = static_cast<uint64_t>(static_cast<int64_t>(scaled));
    const double fraction = scaled - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) > kTieMargin) {
      char text[24];
      const int length = WriteTenThousandths(whole + (fraction > 0.5 ? 1 : 0), text);
      CutInto(text, length, out, size);
      return length < size ? length : size - 1;
    }
  }
  return FormatText(out, size, "%9.4f", value);
}

CSummaryLine::CSummaryLine(const char* format) : m_format(format), m_length(0) {}

void CSummaryLine::Next(int count) {
  CopyToDirective();
  char digits[16];
  char* const end = digits + sizeof digits;
  // The magnitude as unsigned, so that INT_MIN has one too.
  uint64_t magnitude = static_cast<uint64_t>(count);
  if (count < 0) magnitude = 0 - magnitude;
  char* begin = WriteDigits(magnitude, end);
  if (count < 0) *--begin = '-';
  Append(begin, static_cast<int>(end - begin));
}

void CSummaryLine::Next(double figure) {
  CopyToDirective();
  m_length += FormatFigure(figure, m_text + m_length, kSummaryLineSize - m_length);
}

const char* CSummaryLine::Finish() {
  Append(m_format, static_cast<int>(std::strlen(m_format)));
  m_format += std::strlen(m_format);
  m_text[m_length] = '\0';
  return m_text;
}

void CSummaryLine::CopyToDirective() {
  const char* directive = std::strchr(m_format, '%');
  if (directive == nullptr) directive = m_format + std::strlen(m_format);
  Append(m_format, static_cast<int>(directive - m_format));
  m_format = directive;
  if (*m_format == '\0') return;
  // The directive ends at its conversion letter.
  ++m_format;
  while (*m_format != '\0' && *m_format != 'd' && *m_format != 'f') ++m_format;
  if (*m_format != '\0') ++m_format;
}

void CSummaryLine::Append(const char* text, int length) {
  const int room = kSummaryLineSize - 1 - m_length;
  if (length > room) length = room;
  std::memcpy(m_text + m_length, text, static_cast<size_t>(length));
  m_length += length;
}

}  // namespace kalvor
