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

// The longest figure the digits give: 10^8 itself, nine whole digits, and
// five characters more.
constexpr int kLongestFigure = 14;

// The two digits of each number from 0 to 99, one after another.
struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

// The two digits of n < 100 at out.
void WritePair(uint32_t n, char* out) { std::memcpy(out, kDigitPairs.text + 2 * n, 2); }

// The text of n ten-thousandths, n up to 10^12, as "%9.4f" writes it: at
// least one whole digit, four decimals, blanks in front up to 9 characters.
// out has room for kLongestFigure bytes; returns the length.
int WriteTenThousandths(uint64_t n, char* out) {
  if (n < 100000000) {
    // Below 10^4 s, every run's times: exactly nine columns, four of them
    // whole, the leading zeros but the last blanks.
    const uint32_t whole = static_cast<uint32_t>(n) / 10000;
    const uint32_t decimals = static_cast<uint32_t>(n) % 10000;
    if (whole < 10) {
      std::memcpy(out, "   ", 3);
      out[3] = static_cast<char>('0' + whole);
    } else {
      WritePair(whole / 100, out);
      WritePair(whole % 100, out + 2);
      for (int i = 0; i < 2 && out[i] == '0'; ++i) out[i] = ' ';
    }
    out[4] = '.';
    WritePair(decimals / 100, out + 5);
    WritePair(decimals % 100, out + 7);
    return 9;
  }
  uint64_t whole = n / 10000;
  unsigned decimals = static_cast<unsigned>(n % 10000);
  int digits = 1;
  for (uint64_t rest = whole; rest >= 10; rest /= 10) ++digits;
  const int length = digits + 5 < 9 ? 9 : digits + 5;
  char* at = out + length;
  for (int i = 0; i < 4; ++i, decimals /= 10) *--at = static_cast<char>('0' + decimals % 10);
  *--at = '.';
  do {
    *--at = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  while (at != out) *--at = ' ';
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
      const uint64_t rounded = whole + (fraction > 0.5 ? 1 : 0);
      if (size > kLongestFigure) {
        const int length = WriteTenThousandths(rounded, out);
        out[length] = '\0';
        return length;
      }
      char text[kLongestFigure];
      const int length = WriteTenThousandths(rounded, text);
      CutInto(text, length, out, size);
      return length < size ? length : size - 1;
    }
  }
  return FormatText(out, size, "%9.4f", value);
}

CSummaryFormat::CSummaryFormat(const char* format) : m_pieces(), m_lengths() {
  for (int piece = 0; piece <= kMaxDirectives; ++piece) {
    const char* directive = std::strchr(format, '%');
    if (directive == nullptr || piece == kMaxDirectives) directive = format + std::strlen(format);
    m_pieces[piece] = format;
    m_lengths[piece] = static_cast<int>(directive - format);
    format = directive;
    if (*format == '\0') continue;
    // The directive ends at its conversion letter.
    ++format;
    while (*format != '\0' && *format != 'd' && *format != 'f') ++format;
    if (*format != '\0') ++format;
  }
}

void CSummaryFormat::CLine::Append(const char* bytes, int length) {
  if (length == 0) return;
  const int room = kSummaryLineSize - 1 - m_length;
  if (length > room) length = room;
  std::memcpy(m_text + m_length, bytes, static_cast<size_t>(length));
  m_length += length;
}

void CSummaryFormat::CLine::Add(int count) {
  char digits[16];
  char* const end = digits + sizeof digits;
  // The magnitude as unsigned, so that INT_MIN has one too.
  uint64_t magnitude = static_cast<uint64_t>(count);
  if (count < 0) magnitude = 0 - magnitude;
  char* begin = WriteDigits(magnitude, end);
  if (count < 0) *--begin = '-';
  Append(begin, static_cast<int>(end - begin));
}

void CSummaryFormat::CLine::Add(double figure) {
  m_length += FormatFigure(figure, m_text + m_length, kSummaryLineSize - m_length);
}

int CSummaryFormat::CLine::Finish() {
  m_text[m_length] = '\0';
  return m_length;
}

}  // namespace kalvor
