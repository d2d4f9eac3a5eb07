// Lines of a log read from a stream, one at a time, in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace kalvor {

// Longer lines keep only their first kMaxLineBytes bytes; no line of a
// sound log comes near it.
const std::size_t kMaxLineBytes = 4096;

class CLineReader {
 public:
  // Lines keep at most maxLineBytes bytes.
  explicit CLineReader(std::istream& in, std::size_t maxLineBytes = kMaxLineBytes);
  // The next line's bytes without its line break (CR LF, CR or LF) and its
  // whole length; false after the last line. The text after the last line
  // break is a line of its own, even when empty.
  bool Next(std::string* bytes, std::uint64_t* length);
  // False when the stream failed other than by ending.
  bool Good() const { return !m_in.bad(); }

 private:
  bool Fill();

  std::istream& m_in;
  std::size_t m_maxLineBytes;
  std::vector<char> m_block;
  std::size_t m_pos = 0;  // m_block[m_pos, m_end) is unread
  std::size_t m_end = 0;
  bool m_skipLf = false;  // the last line ended with a CR that an LF may follow
  bool m_done = false;
};

}  // namespace kalvor
