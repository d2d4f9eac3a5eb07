#include "report/input/line_reader.h"

namespace kalvor {

CLineReader::CLineReader(std::istream& in, std::size_t maxLineBytes)
    : m_in(in), m_maxLineBytes(maxLineBytes), m_block(1 << 16) {}

bool CLineReader::Fill() {
  if (!m_in) return false;
  m_in.read(m_block.data(), static_cast<std::streamsize>(m_block.size()));
  m_pos = 0;
  m_end = static_cast<std::size_t>(m_in.gcount());
  return m_end > 0;
}

bool CLineReader::Next(std::string* bytes, std::uint64_t* length) {
  if (m_done) return false;
  bytes->clear();
  *length = 0;
  for (;;) {
    if (m_pos == m_end && !Fill()) {
      m_done = true;
      return true;
    }
    if (m_skipLf) {
      m_skipLf = false;
      if (m_block[m_pos] == '\n') ++m_pos;
      continue;
    }
    while (m_pos < m_end) {
      const char c = m_block[m_pos++];
      if (c == '\r' || c == '\n') {
        m_skipLf = c == '\r';
        return true;
      }
      if (bytes->size() < m_maxLineBytes) bytes->push_back(c);
      ++*length;
    }
  }
}

}  // namespace kalvor
