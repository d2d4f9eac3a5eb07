/*
 * Splits a stream into lines that may span blocks: Next scans the current block and has Fill load
 * another when it is used up. An LF after a CR may open the next block, so m_skipLf carries it
 * over.
 */
#include "report/input/line_reader.h"

#include <algorithm>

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
    // The end of the input closes a line too: "a\n" gives "a", then an empty line.
    if (m_pos == m_end && !Fill()) {
      m_done = true;
      return true;
    }
    if (m_skipLf) {
      m_skipLf = false;
      if (m_block[m_pos] == '\n') ++m_pos;
      continue;
    }
    // The line's bytes in this block go in at once, up to the kept length.
    const char* begin = m_block.data() + m_pos;
    const char* end = m_block.data() + m_end;
    const char* stop = begin;
    while (stop != end && *stop != '\r' && *stop != '\n') ++stop;
    const std::size_t taken = static_cast<std::size_t>(stop - begin);
    // With a limit of 4096 and 4000 bytes kept, 96 more fit.
    const std::size_t room = m_maxLineBytes - std::min(m_maxLineBytes, bytes->size());
    bytes->append(begin, std::min(taken, room));
    *length += taken;
    m_pos += taken;
    if (stop != end) {
      m_skipLf = *stop == '\r';
      ++m_pos;
      return true;
    }
  }
}

}  // namespace kalvor
