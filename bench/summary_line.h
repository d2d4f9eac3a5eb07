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

// A format of the summary whose directives are %d and %9.4f only, split at
// them once, so that each of its lines is copies and digits: Format gives
// the text with each directive replaced in turn by the next value, an int
// for %d and a double for %9.4f, as FormatText writes it.
class CSummaryFormat {
 public:
  explicit CSummaryFormat(const char* format);

  // The line into line, NUL-terminated; returns its length.
  template <typename... Values>
  int Format(char (&line)[kSummaryLineSize], Values... values) const {
    CLine text(line);
    int piece = 0;
    ((text.Append(m_pieces[piece], m_lengths[piece]), text.Add(values), ++piece), ...);
    text.Append(m_pieces[piece], m_lengths[piece]);
    return text.Finish();
  }

  // The text before directive i (0 or 1), and for i = 2 after the last one.
  const char* Piece(int i) const { return m_pieces[i]; }
  int PieceLength(int i) const { return m_lengths[i]; }

 private:
  // A line being written, cut at the end of its buffer.
  class CLine {
   public:
    explicit CLine(char (&text)[kSummaryLineSize]) : m_text(text), m_length(0) {}
    void Append(const char* bytes, int length);
    void Add(int count);
    void Add(double figure);
    int Finish();

   private:
    char* m_text;
    int m_length;
  };

  static constexpr int kMaxDirectives = 2;
  // The text before each directive, and after the last one.
  const char* m_pieces[kMaxDirectives + 1];
  int m_lengths[kMaxDirectives + 1];
};

}  // namespace kalvor
