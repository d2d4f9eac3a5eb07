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

// What became of a log's bytes, for the run's record and its message.
struct LogAccount {
  bool opened;              // the file was opened
  FileOpenFailure failure;  // why not, when it was not
  long long given;          // the bytes of the records written
  long long accepted;       // of them, the bytes the system took
  int timestamps;           // timestamp records written
  LocalTime first;          // the time of the first of them
  LocalTime last;           // the time of the last of them
};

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
  void Flush();                       // Writes what is pending; nothing when closed.
  void Close();                       // Flush, then closes; nothing when closed.
  // One record of the length bytes of text, where the length is known.
  void Write(const char* text, int length);

  // The account of the bytes since Open: what the records gave the log and
  // what the file took.
  const LogAccount& Account() const { return m_account; }

 private:
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  void Append(const char* data, int size);
  void WriteBlock(int size);  // m_buffer[0, size) to the file

  bool m_flushed;
  int m_fill;  // m_buffer[0, m_fill) is pending.
  FileHandle m_file;
  char* m_buffer;
  LogAccount m_account;
};

}  // namespace kalvor
