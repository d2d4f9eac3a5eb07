#include "files/log_file.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/cp1251_text.h"
#include "support/temp_dir.h"
#include "support/unusable_files.h"

namespace kalvor {
namespace {

class LogFileTest : public ::testing::Test {
 protected:
  std::string LogBytes() const { return ReadFileBytes(m_dir.File("Kalvor.log")); }
  CTempDir m_dir;
};

// A text whose record (CR LF and the text) is exactly size bytes.
std::string TextOfRecordSize(size_t size, char letter = 'x') {
  return std::string(size - 2, letter);
}

TEST_F(LogFileTest, OneShortRecordReachesTheFileOnlyAtClose) {
  CLogFile log;
  log.Open();
  log.Write("abc");
  EXPECT_EQ(LogBytes(), "");
  log.Close();
  EXPECT_EQ(LogBytes(), "\r\nabc");
}

TEST_F(LogFileTest, RecordThatExactlyFillsTheBufferIsWrittenAtOnce) {
  CLogFile log;
  log.Open();
  log.Write(TextOfRecordSize(95).c_str());
  log.Write("abc");
  const std::string expected = "\r\n" + std::string(93, 'x') + "\r\nabc";
  EXPECT_EQ(LogBytes(), expected);
  log.Close();
  EXPECT_EQ(LogBytes(), expected);
}

TEST_F(LogFileTest, RecordThatOverflowsTheBufferIsSplitAtItsEnd) {
  CLogFile log;
  log.Open();
  log.Write(TextOfRecordSize(90).c_str());
  const std::string record = "\r\n" + std::string(30, 'y');
  log.Write(std::string(30, 'y').c_str());
  const std::string first = "\r\n" + std::string(88, 'x');
  EXPECT_EQ(LogBytes(), first + record.substr(0, 10));
  log.Close();
  EXPECT_EQ(LogBytes(), first + record);
}

TEST_F(LogFileTest, RecordOneByteTooLongLeavesOneBytePending) {
  CLogFile log;
  log.Open();
  log.Write(TextOfRecordSize(101).c_str());
  EXPECT_EQ(LogBytes().size(), 100u);
  log.Close();
  EXPECT_EQ(LogBytes(), "\r\n" + std::string(99, 'x'));
}

TEST_F(LogFileTest, RecordLongerThanTheBufferPassesInSeveralChunks) {
  CLogFile log;
  log.Open();
  std::string text;
  for (int i = 0; i < 250; ++i) text.push_back(static_cast<char>('a' + i % 26));
  log.Write(text.c_str());
  EXPECT_EQ(LogBytes(), ("\r\n" + text).substr(0, 200));
  log.Close();
  EXPECT_EQ(LogBytes(), "\r\n" + text);
}

TEST_F(LogFileTest, OpenTwiceKeepsPendingBytesAndPosition) {
  WriteFileBytes(m_dir.File("Kalvor.log"), "old");
  CLogFile log;
  log.Open();
  log.Write("one");
  log.Open();
  log.Write("two");
  log.Close();
  EXPECT_EQ(LogBytes(), "old\r\none\r\ntwo");
}

TEST_F(LogFileTest, TwoLogsInARowAppendToOneFile) {
  for (const char* text : {"first", "second"}) {
    CLogFile log;
    log.Open();
    log.Write(text);
    log.Close();
  }
  EXPECT_EQ(LogBytes(), "\r\nfirst\r\nsecond");
}

// Two runs at once: the first holds the log until it closes it, the second
// is told the log is held and writes nothing, and others still read it.
TEST_F(LogFileTest, OpenLogIsHeldAgainstASecondLogUntilClosed) {
  // A full buffer: the first log's record is on disk while it is held.
  const std::string record = TextOfRecordSize(100);
  CLogFile first;
  first.Open();
  first.Write(record.c_str());
  CLogFile second;
  second.Open();
  EXPECT_FALSE(second.Account().opened);
  EXPECT_EQ(second.Account().failure, kFileHeldElsewhere);
  second.Write("second");
  second.Close();
  EXPECT_EQ(LogBytes(), "\r\n" + record);
  first.Close();
  CLogFile third;
  third.Open();
  EXPECT_TRUE(third.Account().opened);
  third.Write("third");
  third.Close();
  EXPECT_EQ(LogBytes(), "\r\n" + record + "\r\nthird");
}

// Each write goes to the file's end as it is then, not as it was at the
// open: what another writer appended meanwhile stays.
TEST_F(LogFileTest, WritesGoToTheEndOthersLeft) {
  struct Opener {
    const char* name;
    FileHandle (*open)(const char*);
  };
  const Opener openers[] = {
  // Windows keeps every other writer from a held log; a lock does not.
#if !defined(_WIN32)
      {"log", [](const char* name) { return OpenLogFile(name); }},
#endif
      {"shared", OpenSharedAppendFile},
  };
  for (const Opener& opener : openers) {
    const std::string path = m_dir.File(std::string(opener.name) + ".txt");
    WriteFileBytes(path, "before;");
    const FileHandle file = opener.open(path.c_str());
    ASSERT_TRUE(IsOpen(file)) << opener.name;
    std::ofstream(path, std::ios::binary | std::ios::app) << "other;";
    EXPECT_EQ(WriteFileBlock(file, "mine;", 5), 5);
    CloseFileHandle(file);
    EXPECT_EQ(ReadFileBytes(path), "before;other;mine;") << opener.name;
  }
}

// Writers that meet at the shared file's end, as runs that end together do
// with their records: every line lands whole, none over another's. Lines of
// two lengths: an equal one written over a line hides it, a shorter leaves
// its tail.
TEST_F(LogFileTest, WritersThatMeetKeepEveryLineOfTheSharedAppendFile) {
  const std::string path = m_dir.File("records.txt");
  const int kWriters = 8;
  const int kLines = 200;
  std::vector<std::string> expected;
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kLines; ++i) {
      expected.push_back("writer " + std::to_string(w) + " line " + std::to_string(i) +
                         std::string(w % 2 == 0 ? 40 : 55, '.'));
    }
  }
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kLines; ++i) {
        const std::string line = expected[w * kLines + i] + "\n";
        const FileHandle file = OpenSharedAppendFile(path.c_str());
        WriteFileBlock(file, line.data(), static_cast<int>(line.size()));
        CloseFileHandle(file);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  std::vector<std::string> lines = TextLines(ReadFileBytes(path));
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> missing;
  std::set_difference(expected.begin(), expected.end(), lines.begin(), lines.end(),
                      std::back_inserter(missing));
  std::vector<std::string> strange;
  std::set_difference(lines.begin(), lines.end(), expected.begin(), expected.end(),
                      std::back_inserter(strange));
  EXPECT_EQ(missing.size(), 0u) << "of " << expected.size() << " lines, the first missing: "
                                << (missing.empty() ? "" : missing[0]);
  EXPECT_EQ(strange.size(), 0u) << "lines of no writer, the first: "
                                << (strange.empty() ? "" : strange[0]);
  EXPECT_EQ(lines.size(), expected.size());
}

TEST_F(LogFileTest, LastFileByteOfTheSharedAppendFile) {
  struct Case {
    const char* bytes;
    int last;
  };
  for (const Case& c : {Case{"", -1}, Case{"{}\n", '\n'}, Case{"{\"cut\xFF", 0xFF}}) {
    WriteFileBytes(m_dir.File("records.txt"), c.bytes);
    const FileHandle file = OpenSharedAppendFile(m_dir.File("records.txt").c_str());
    EXPECT_EQ(LastFileByte(file), c.last) << c.bytes;
    CloseFileHandle(file);
  }
  EXPECT_EQ(LastFileByte(kNoFile), -1);
}

TEST_F(LogFileTest, DestroyingAnOpenLogDropsPendingBytes) {
  {
    CLogFile log;
    log.Open();
    log.Write(TextOfRecordSize(120).c_str());
  }
  EXPECT_EQ(LogBytes().size(), 100u);
}

// Records to a log that cannot be opened: accepted and dropped.
void WriteARun(CLogFile& log) {
  log.Open();
  log.Write(std::string(250, 'x').c_str());
  log.WriteEvent("event");
  log.Close();
}

TEST_F(LogFileTest, LogThatIsNoWritableRegularFileIsNotOpened) {
  for (const UnusableFile& file : UnusableFiles()) {
    CTempDir dir;
    const std::string path = dir.File("Kalvor.log");
    file.make(path);
    const std::string before = RegularFileBytes(path);
    CLogFile log;
    WriteARun(log);
    EXPECT_EQ(RegularFileBytes(path), before) << file.name;
    MakeWritableAgain(path);
  }
}

#if defined(_WIN32)
// The Unix name of a path under Wine, or "" elsewhere.
std::string UnixPath(const std::string& path) {
  typedef char*(__cdecl * UnixName)(const wchar_t*);
  const FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
  if (found == nullptr) return "";
  UnixName unixName;
  std::memcpy(&unixName, &found, sizeof unixName);
  char* name = unixName(std::filesystem::path(path).wstring().c_str());
  if (name == nullptr) return "";
  const std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// Under Wine, runs a Unix shell command, which Wine itself cannot do: it
// neither makes nor removes a FIFO. Its starter does not wait for a Unix
// program, so the command marks its success with a file that is waited for.
bool RunUnixCommand(const std::string& command, const CTempDir& dir) {
  const std::string done = dir.File("unix-command.done");
  if (UnixPath(done).empty()) return false;
  std::string line =
      "start.exe /unix /bin/sh -c \"" + command + " && touch '" + UnixPath(done) + "'\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  for (int i = 0; i < 1000 && !std::filesystem::exists(done); ++i) Sleep(10);
  return std::filesystem::remove(done);
}

TEST_F(LogFileTest, FifoIsNotOpened) {
  const std::string fifo = UnixPath(m_dir.File("Kalvor.log"));
  if (fifo.empty()) GTEST_SKIP() << "FIFOs are made only under Wine";
  ASSERT_TRUE(RunUnixCommand("mkfifo '" + fifo + "'", m_dir));
  // Wine opens a FIFO without waiting, as a pipe.
  const FileHandle file = OpenLogFile("Kalvor.log");
  EXPECT_FALSE(IsOpen(file));
  CloseFileHandle(file);
  EXPECT_TRUE(RunUnixCommand("test -p '" + fifo + "' && rm '" + fifo + "'", m_dir));
}
#else
TEST_F(LogFileTest, FifoWhoseReaderLeavesIsNotOpenedAndNeverRaisesASignal) {
  const std::string path = m_dir.File("Kalvor.log");
  ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  CLogFile log;
  log.Open();
  close(reader);
  // A write to the FIFO now would raise SIGPIPE and end this process.
  log.Write(std::string(250, 'x').c_str());
  log.Close();
  EXPECT_TRUE(std::filesystem::is_fifo(path));
}

TEST_F(LogFileTest, LogCreatedUnderAMaskWithoutWriteBitsIsStillWritten) {
  const mode_t previous = umask(0222);
  CLogFile log;
  log.Open();
  log.Write("abc");
  log.Close();
  umask(previous);
  EXPECT_EQ(LogBytes(), "\r\nabc");
}
#endif

TEST_F(LogFileTest, ClosedLogIsNeverCreated) {
  { CLogFile log; }
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("Kalvor.log")));
}

TEST_F(LogFileTest, EventIsATimestampRecordThenTheText) {
  CLogFile log;
  log.Open();
  log.WriteEvent("go");
  log.Close();
  const std::regex pattern(
      ToCp1251("\r\nЗапись : Дата:\\d{1,2}/\\d{1,2}/\\d{4} "
               "Время: \\d{1,2}:\\d{1,2}:\\d{1,2}:\\d{1,3}\r\ngo"));
  EXPECT_TRUE(std::regex_match(LogBytes(), pattern)) << LogBytes();
}

TEST(TimestampTest, HasNoLeadingZerosAndCountsTheMonthFromOne) {
  struct Case {
    LocalTime time;
    const char* text;
  };
  const Case cases[] = {
      {{112, 2, 5, 9, 4, 7, 45}, "Запись : Дата:5/3/2012 Время: 9:4:7:45"},
      {{111, 5, 9, 14, 30, 5, 120}, "Запись : Дата:9/6/2011 Время: 14:30:5:120"},
      {{99, 11, 31, 23, 59, 59, 999}, "Запись : Дата:31/12/1999 Время: 23:59:59:999"},
      {{126, 0, 1, 0, 0, 0, 0}, "Запись : Дата:1/1/2026 Время: 0:0:0:0"},
  };
  for (const Case& c : cases) {
    char text[kTimestampSize];
    FormatTimestamp(c.time, text);
    EXPECT_EQ(std::string(text), ToCp1251(c.text));
  }
}

}  // namespace
}  // namespace kalvor
