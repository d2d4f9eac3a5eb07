// The benchmark's log: text records appended to "Kalvor.log" in the current
// directory through a 100-byte buffer.
#pragma once

#include "platform/platform.h"

namespace kalvor {

// The text of a timestamp record for the broken-down local time, in a buffer
// of 100 bytes: day/month/year hour:minute:second:millisecond, no leading
// zeros, the month counted from 1.
const int kTimestampSize = 100;
void FormatTimestamp(const LocalTime& time, char (&text)[kTimestampSize]);

// A record is CR LF and one line of Windows-1251 text. The buffer is written
// to the file whenever it is exactly full, in one call of 100 bytes; the
// rest at Close. A log that cannot be opened, or whose buffer cannot be
// had, accepts and drops every record.
class CLogFile {
 public:
  CLogFile();
  virtual ~CLogFile();  // Closes without writing pending bytes.

  // Opens or creates the file and takes the position at its end; does
  // nothing when already open.
  void Open();
  void Write(const char* text);       // One record.
  void WriteTime();                   // A timestamp record of the current time.
  void WriteEvent(const char* text);  // WriteTime, then Write.
  void Close();                       // Writes what is pending and closes; nothing when closed.

 private:
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  void Append(const char* data, int size);

  bool m_flushed;
  int m_fill;  // m_buffer[0, m_fill) is pending.
  int m_capacity;
  FileHandle m_file;
  char* m_buffer;
  char m_fileName[256];
};

}  // namespace kalvor
