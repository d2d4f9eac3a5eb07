/*
 * Joins a stdio file to a C++ stream through separate read and write blocks. Reads refill one in
 * underflow; overflow, sync and the destructor empty the other through WritePending. The file must
 * stay open until the buffer is destroyed.
 */
#include "report/input/file_buffer.h"

namespace kalvor {
namespace {

const std::size_t kBlockBytes = 1 << 16;

}  // namespace

CFileBuffer::CFileBuffer(std::FILE* file) : m_file(file), m_in(kBlockBytes), m_out(kBlockBytes) {
  // An empty get area makes the first read call underflow.
  setg(m_in.data(), m_in.data(), m_in.data());
  setp(m_out.data(), m_out.data() + m_out.size());
}

CFileBuffer::~CFileBuffer() { WritePending(); }

CFileBuffer::int_type CFileBuffer::underflow() {
  const std::size_t read = std::fread(m_in.data(), 1, m_in.size(), m_file);
  setg(m_in.data(), m_in.data(), m_in.data() + read);
  return read == 0 ? traits_type::eof() : traits_type::to_int_type(m_in[0]);
}

bool CFileBuffer::WritePending() {
  const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  const bool written = pending == 0 || std::fwrite(pbase(), 1, pending, m_file) == pending;
  // Reset even after a failed write, so the same bytes are not sent again.
  setp(m_out.data(), m_out.data() + m_out.size());
  return written;
}

CFileBuffer::int_type CFileBuffer::overflow(int_type c) {
  if (!WritePending()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int CFileBuffer::sync() { return WritePending() && std::fflush(m_file) == 0 ? 0 : -1; }

}  // namespace kalvor
