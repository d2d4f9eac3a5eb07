/*
 * Collects standard output in a block and hands it to WriteText in pieces that end between UTF-8
 * characters. A full block comes through overflow, where Pass holds back an unfinished character;
 * a flush comes through sync, where Pass sends everything. Once a write fails, m_failed stays set
 * and later bytes are discarded.
 */
#include "report/console_output.h"

#include <algorithm>
#include <string>

#include "console/console_text.h"
#include "text/utf8.h"

namespace kalvor {

namespace {

// The end of the whole UTF-8 characters of [begin, end): before a lead byte
// whose sequence is not complete.
const char* WholeCharactersEnd(const char* begin, const char* end) {
  const char* at = end;
  while (at > begin && end - at < 4 && kalvor::IsUtf8Continuation(at[-1])) --at;
  if (at == begin) return end;
  const unsigned char lead = static_cast<unsigned char>(at[-1]);
  const long length = static_cast<long>(kalvor::Utf8LengthOfLead(lead));
  // Bytes E2 82 at the end are two of three, so the cut falls before E2.
  return end - (at - 1) < length ? at - 1 : end;
}

}  // namespace

CConsoleOutput::CConsoleOutput() : m_block(1 << 16) {
  setp(m_block.data(), m_block.data() + m_block.size());
}

bool CConsoleOutput::Pass(bool everything) {
  char* const end = pptr();
  const char* const whole = everything ? end : WholeCharactersEnd(pbase(), end);
  if (!m_failed) {
    m_failed = !kalvor::WriteText(kalvor::ConsoleStream::kOutput,
                                  std::string(static_cast<const char*>(pbase()), whole));
  }
  const char* const rest = m_failed ? end : whole;
  const size_t kept = static_cast<size_t>(end - rest);
  std::copy(rest, static_cast<const char*>(end), m_block.data());
  setp(m_block.data(), m_block.data() + m_block.size());
  pbump(static_cast<int>(kept));
  return !m_failed;
}

CConsoleOutput::int_type CConsoleOutput::overflow(int_type c) {
  if (!Pass(false)) return traits_type::eof();
  // Pass has emptied the block but for a few held bytes, so c has room.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int CConsoleOutput::sync() { return Pass(true) ? 0 : -1; }

}  // namespace kalvor
