#include "bench/numbered_lines.h"

#include <cstring>

namespace kalvor {

CNumberedLines::CNumberedLines(const char* format)
    : m_format(format),
      m_line(),
      m_number(0),
      m_numberStart(0),
      m_numberEnd(0),
      m_figureStart(0),
      m_inPlace(false) {}

int CNumberedLines::Next(double figure) {
  ++m_number;
  if (m_inPlace && CountUp()) {
    const int room = kSummaryLineSize - m_figureStart;
    const int figureLength = FormatFigure(figure, m_line + m_figureStart, room);
    const int trailing = m_format.PieceLength(2);
    if (figureLength + trailing < room) {
      const int length = m_figureStart + figureLength;
      if (trailing != 0)
        std::memcpy(m_line + length, m_format.Piece(2), static_cast<size_t>(trailing));
      m_line[length + trailing] = '\0';
      return length + trailing;
    }
    // A figure too long for the line: cut as Format cuts it.
    return m_format.Format(m_line, m_number, figure);
  }
  // The first line, and the first of each new number of digits.
  const int length = m_format.Format(m_line, m_number, figure);
  int digits = 1;
  for (int rest = m_number; rest >= 10; rest /= 10) ++digits;
  m_numberStart = m_format.PieceLength(0);
  m_numberEnd = m_numberStart + digits;
  m_figureStart = m_numberEnd + m_format.PieceLength(1);
  // Only a line whose number and text are whole is kept.
  m_inPlace = m_figureStart < kSummaryLineSize - 1;
  return length;
}

bool CNumberedLines::CountUp() {
  for (int at = m_numberEnd - 1; at >= m_numberStart; --at) {
    if (m_line[at] != '9') {
      ++m_line[at];
      return true;
    }
    m_line[at] = '0';
  }
  return false;
}

}  // namespace kalvor
