// The summary's lines, composed without general formatting: the counts and
// times of a run are written digit by digit.
#pragma once

namespace kalvor {

// Room for a summary line. The longest any count or time gives is 42
// characters; a longer text is cut to kSummaryLineSize - 1, as FormatText
// cuts it.
constexpr int kSummaryLineSize = 48;

// The text "%9.4f" gives for value in the C locale, into out (size > 0
// bytes, cut and terminated as FormatText does); returns its length. Values
// from 0 below 10^8, times of whole milliseconds and their averages, are
// written by rounding value * 10^4 to a whole number; only where that
// product lies within 2^-10 of a half, too near to tell which way the exact
// value rounds, and for negative, larger and non-finite values does
// FormatText write it.
int FormatFigure(double value, char* out, int size);

// A summary line in a fixed buffer: the text of a format whose directives
// are %d and %9.4f only, each replaced in turn by the next value given, an
// int for %d and a double for %9.4f.
class CSummaryLine {
 public:
  explicit CSummaryLine(const char* format);

  void Next(int count);
  void Next(double figure);
  // Adds the rest of the format; the line, NUL-terminated.
  const char* Finish();

 private:
  // Copies the format up to its next directive and steps past it.
  void CopyToDirective();
  // Adds the bytes, cut at the end of the buffer.
  void Append(const char* text, int length);

  const char* m_format;
  int m_length;
  char m_text[kSummaryLineSize];
};

}  // namespace kalvor
