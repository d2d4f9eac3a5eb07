#include "files/log_file.h"

#include <cstring>
#include <new>

#include "logformat/log_texts.h"
#include "text/cp1251.h"

namespace kalvor {

namespace {

constexpr auto kTimestampFormat = ToCp1251Literal(log_texts::kTimestamp);
static_assert(kTimestampFormat.valid);

// The buffer's size: it goes to the file in blocks of exactly this many bytes.
constexpr int kCapacity = 100;
constexpr char kLogFileName[] = "Kalvor.log";

}  // namespace

void FormatTimestamp(const LocalTime& time, char (&text)[kTimestampSize]) {
  FormatText(text, kTimestampSize, kTimestampFormat, time.day, time.month + 1, time.year + 1900,
             time.hour, time.minute, time.second, time.millisecond);
}

CLogFile::CLogFile()
    : m_flushed(false),
      m_fill(0),
      m_file(kNoFile),
      m_buffer(new (std::nothrow) char[kCapacity]),
      m_account() {}

CLogFile::~CLogFile() {
  CloseFileHandle(m_file);
  delete[] m_buffer;
}

void CLogFile::Open() {
  if (IsOpen(m_file)) return;
  m_file = OpenLogFile(kLogFileName, &m_account.failure);
  m_account = {IsOpen(m_file), m_account.failure, 0, 0, 0, {}, {}};
  m_fill = 0;
  m_flushed = false;
}

void CLogFile::Write(const char* text) { Write(text, static_cast<int>(std::strlen(text))); }

void CLogFile::Write(const char* text, int length) {
  m_account.given += 2 + length;
  // A record that leaves room in the buffer is copied whole, at once.
  if (m_buffer != nullptr && 2 + length < kCapacity - m_fill) {
    char* const at = m_buffer + m_fill;
    at[0] = '\r';
    at[1] = '\n';
    std::memcpy(at + 2, text, static_cast<size_t>(length));
    m_fill += 2 + length;
    m_flushed = false;
    return;
  }
  Append("\r\n", 2);
  Append(text, length);
  m_flushed = m_fill == 0;
}

// A record longer than the free space is cut at the buffer's end and goes on
// in the next chunk. Without a buffer every record is dropped.
void CLogFile::Append(const char* data, int size) {
  if (m_buffer == nullptr) return;
  if (size < kCapacity - m_fill) {
    std::memcpy(m_buffer + m_fill, data, static_cast<size_t>(size));
    m_fill += size;
    return;
  }
  while (size > 0) {
    const int room = kCapacity - m_fill;
    const int count = size < room ? size : room;
    std::memcpy(m_buffer + m_fill, data, static_cast<size_t>(count));
    m_fill += count;
    data += count;
    size -= count;
    if (m_fill == kCapacity) {
      WriteBlock(kCapacity);
      m_fill = 0;
    }
  }
}

void CLogFile::WriteBlock(int size) {
  m_account.accepted += WriteFileBlock(m_file, m_buffer, size);
}

void CLogFile::WriteTime() {
  LocalTime now;
  CurrentLocalTime(&now);
  char text[kTimestampSize];
  FormatTimestamp(now, text);
  Write(text);
  if (m_account.timestamps++ == 0) m_account.first = now;
  m_account.last = now;
}

void CLogFile::WriteEvent(const char* text) {
  WriteTime();
  Write(text);
}

void CLogFile::Flush() {
  if (!IsOpen(m_file) || m_flushed) return;
  WriteBlock(m_fill);
  m_fill = 0;
  m_flushed = true;
}

void CLogFile::Close() {
  if (!IsOpen(m_file)) return;
  Flush();
  CloseFileHandle(m_file);
  m_file = kNoFile;
}

}  // namespace kalvor
