// What the plug-in needs from the operating system. Each platform has one
// implementation file; nothing above this layer sees a system type.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kalvor {

// An open file, or kNoFile. Besides the system's handle it carries what
// each write to the file must be guarded against, which the platform decides
// once, when it opens the file.
struct FileHandle {
  intptr_t system;
  unsigned writeGuard;
};
constexpr FileHandle kNoFile = {-1, 0};
inline bool IsOpen(FileHandle file) { return file.system != kNoFile.system; }

// The character that joins a directory and a file name.
extern const char kPathSeparator;

// Why a file could not be opened for writing.
enum FileOpenFailure {
  kFileOpened,
  kFileHeldElsewhere,  // another run or program holds it and lets others only read it
  kFileNotWritable,    // anything else: read-only, not a file on disk, no permission
};

// Opens the log file for appending, creating it when missing and keeping its
// content, and holds it for writing until it is closed: others may read it
// meanwhile, but a second open for writing, this one's or another
// program's, fails with kFileHeldElsewhere while it is held. Every write goes
// to the file's end. Returns kNoFile on failure, and for a file that is not
// a regular file on disk (a pipe, a device) or is read-only: opening never
// waits, and no write to the log can raise a signal. Where a write to a
// regular file can raise one (past a finite file-size limit), the handle
// says so, and only then does a write pay for holding it. Sets *failure,
// when given, to why it failed (kFileOpened on success).
FileHandle OpenLogFile(const char* name, FileOpenFailure* failure = nullptr);

// Opens the named file for appending under the log's rules, but held by no
// one: others may read and append meanwhile, and each write goes whole to
// the file's end. The handle can read too, for LastFileByte. On Windows,
// where Wine's append is two steps (the size, then a write there), the
// handles of one file opened here take turns from open to close, each
// waiting at most a few seconds for the one before.
FileHandle OpenSharedAppendFile(const char* name);

// The last byte of the file opened by OpenSharedAppendFile, 0 to 255; -1
// when the file is empty or cannot be read.
int LastFileByte(FileHandle file);

// Writes the block in one system call and returns the number of bytes the
// system accepted: fewer than size, or 0, when the write failed. Failures are
// otherwise silent; kNoFile drops the block and returns 0.
int WriteFileBlock(FileHandle file, const char* data, int size);

// Closes the file; kNoFile is ignored.
void CloseFileHandle(FileHandle file);

// True when the named file exists, is not read-only, and no other program
// holds it open for writing where the system tells so (Windows). Others
// reading it, this check among them, never stand in the way.
bool CanUseSettingsFile(const char* name);

// The current directory. Returns the length of the copied text when it fits
// in size bytes with its NUL; otherwise copies nothing and returns the size
// needed, NUL included. Returns 0 on failure.
unsigned CurrentDirectory(char* buffer, unsigned size);

// The first bytes of the named file, at most size of them, into buffer.
// Only a regular file on disk is read, so that reading never waits on a
// pipe or a device. Returns how many bytes were read; -1 when the file
// cannot be opened for reading or is no such file.
long ReadFileStart(const char* name, char* buffer, size_t size);

// The system's own lookup of a profile (INI) file, where the system has one:
// copies the value of key in section of the named file, at most size - 1
// bytes and a NUL, into out, and returns the number of bytes copied (0 for
// a missing or empty value). It reads the whole file. Returns -1, writing
// nothing, where the system has no such lookup, or where its lookup cannot
// name the file: a full path beyond the system's limit, or one whose folder
// names its narrow text cannot hold.
int SystemProfileString(const char* name, const char* section, const char* key, char* out,
                        int size);

// A 32-bit millisecond counter that wraps around.
uint32_t TickCount();

// The system's counter that TickCount reads, as the run record names it.
struct TickCounter {
  const char* name;        // the system's name for it
  long long resolutionNs;  // the step of its own readings in nanoseconds, rounded up; 0 unknown
  long long frequencyHz;   // its counts a second where it counts at a fixed rate; 0 elsewhere
};
void ReadTickCounter(TickCounter* counter);

// Milliseconds of a monotonic clock reading, truncated to 32 bits so that
// the counter wraps every 2^32 ms like the system tick count it stands for,
// where the system has no such counter.
inline uint32_t MonotonicToTicks(int64_t seconds, long nanoseconds) {
  const uint64_t ms =
      static_cast<uint64_t>(seconds) * 1000u + static_cast<uint64_t>(nanoseconds / 1000000);
  return static_cast<uint32_t>(ms);
}

// Broken-down local time, fields counted as in the C library's struct tm
// (month from 0, year from 1900), with the milliseconds of the second.
struct LocalTime {
  int year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
  int millisecond;
};
void CurrentLocalTime(LocalTime* time);

// snprintf in the C locale, whatever locale the host process has set: the
// decimal separator is always a point. Never writes more than size bytes and
// always terminates when size > 0. Returns the length of the text in out,
// which is cut when it does not fit.
int FormatText(char* out, int size, const char* format, ...)
#if defined(__GNUC__) && !defined(__MINGW32__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The encoding of a part of a message's text.
enum TextEncoding {
  kSystemText,  // the system's narrow text, in which the host names files
  kPluginText,  // Windows-1251, the plug-in's own texts
};
struct MessagePart {
  const char* text;
  TextEncoding encoding;
};

// System text, as the host names files, as UTF-8 in out: at most size - 1
// bytes and a NUL. Returns the length; empty, 0, when it does not fit or
// cannot be decoded. Bytes that are not well-formed where the system's text
// is UTF-8 pass as they are, for the caller to mark.
size_t SystemTextToUtf8(const char* text, char* out, size_t size);

// A modal message with one OK button: returns when the user has closed it.
// The caption is Windows-1251; the text is the count parts one after
// another, each in its encoding, where a line feed of plug-in text starts a
// new line. Where the message is text on a terminal, the control characters
// of system text are escaped.
void ShowMessage(const char* caption, const MessagePart* parts, int count);

// Writes the bytes to the process's standard error in one piece; a closed
// stream loses them and nothing else.
void WriteStandardError(const char* text, int size);

// Writes a line break and one line of the plug-in's Windows-1251 text to
// standard error, in the encoding its readers take: UTF-8 on POSIX, where
// terminals are UTF-8; on Windows a console's characters, and UTF-8 to a
// file or pipe.
void WriteStandardErrorLine(const char* text);

// The size of the machine's physical memory in bytes; 0 when unknown.
unsigned long long PhysicalMemorySize();

// What is known of the machine a run measured. Every text is UTF-8 and
// NUL-terminated, empty when unknown; a count or size is 0 when unknown.
struct MachineFacts {
  char system[128];         // the operating system's name
  char systemVersion[128];  // its kernel or build version
  char processor[128];      // the model of the first processor
  int logicalProcessors;
  unsigned long long memory;  // physical memory in bytes
  static constexpr int kMaxAdapters = 4;
  char adapters[kMaxAdapters][128];  // display adapters, the first ones
  int adapterCount;
  char hostPath[512];    // the program the plug-in runs in, cut at a whole character
  bool hostPathCut;      // the path is longer than hostPath holds
  char hostVersion[64];  // its file version where the system keeps one
  // What keeps one machine apart from others across its starts: its name
  // (Linux: the host name; Windows: the computer name) and an id the
  // system keeps for it (Linux: /etc/machine-id; Windows: the MachineGuid
  // of HKLM\SOFTWARE\Microsoft\Cryptography).
  char machineName[256];
  char machineId[64];
  // The first display adapter's driver where the system records it
  // (Windows: DriverVersion and DriverDate of its class key); empty on
  // Linux, where the OpenGL version names the driver.
  char driverVersion[64];
  char driverDate[32];
  // Where the system describes itself in text files, their first bytes as
  // they stand, empty elsewhere: the release's key=value lines, and the
  // processors' "key : value" lines. The name and the model are read from
  // them above this layer.
  char releaseText[4096];
  char processorText[4096];
};

// Fills facts from what the system tells without waiting: no call here
// blocks, loads a library or changes the process's state, and every text
// read is bounded.
void ReadMachineFacts(MachineFacts* facts);

// The strings of the OpenGL context current on the calling thread; current
// is false, and the strings empty, when there is none. Only a graphics
// library the process has already loaded is used: nothing is loaded here.
struct OpenGlFacts {
  bool current;
  char renderer[128];
  char vendor[128];
  char version[128];
};
void ReadOpenGlFacts(OpenGlFacts* facts);

// The size and the modification time (UTC, fields as LocalTime's) of the
// named file, read without opening it. False when there is no such file.
struct FileFacts {
  unsigned long long size;
  LocalTime modifiedUtc;
};
bool ReadFileFacts(const char* name, FileFacts* facts);

}  // namespace kalvor
