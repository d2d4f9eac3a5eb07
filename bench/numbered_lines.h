// The numbered lines of a series in the summary, one per measurement.
#pragma once

#include "bench/summary_line.h"

namespace kalvor {

// The lines of a format whose first directive is %d and second %9.4f, with
// the numbers 1, 2, 3 ... in turn: the line is kept between calls and its
// number counted up in place, so that each line costs its figure and no
// more. The bytes are those CSummaryFormat gives for the same values.
class CNumberedLines {
 public:
  explicit CNumberedLines(const char* format);

  // The next line, numbered one more than the last (1 first), with figure;
  // NUL-terminated in Line(). Returns its length.
  int Next(double figure);
  const char* Line() const { return m_line; }

 private:
  // Adds one to the number in the line; false when its digits were all
  // nines, so that the number needs one digit more.
  bool CountUp();

  CSummaryFormat m_format;
  char m_line[kSummaryLineSize];
  int m_number;       // the number of the last line; 0 before the first
  int m_numberStart;  // m_line[m_numberStart, m_numberEnd) are its digits
  int m_numberEnd;
  int m_figureStart;  // where the figure goes
  // The number and the text before the figure are whole in the line, so
  // that the next line can keep them; otherwise it is written whole.
  bool m_inPlace;
};

}  // namespace kalvor
