// The settings lookup, case by case, through ReadSettingsString:
// our own lookup on POSIX, the system's on Windows. Both must give the same.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "files/profile_file.h"
#include "files/settings.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "support/utf16_text.h"

namespace kalvor {
namespace {

struct LookupCase {
  const char* name;
  // A std::string, not a C string, because some files hold zero bytes: the UTF-16 ones and the row
  // whose value is ended by a NUL.
  std::string file;
  const char* section;
  const char* key;
  // Room passed to the lookup, terminating zero included.
  int size;
  // Length of the value as copied, without its zero: "123456789" with a size of 5 gives "1234" and
  // 4. A missing key and an empty value both give 0, so the result does not tell them apart.
  int result;
  std::string value;
};

// UTF-8 text as a UTF-16 file with its byte-order mark, as a Windows editor
// saves it.
std::string Utf16File(const std::string& utf8, bool bigEndian) {
  // The mark has to be in the same byte order as the text after it: FE FF for big-endian, FF FE
  // for little-endian.
  return (bigEndian ? "\xfe\xff" : "\xff\xfe") + kalvor::Utf8ToUtf16(utf8, bigEndian);
}
std::string Utf16Le(const std::string& utf8) { return Utf16File(utf8, false); }
std::string Utf16Be(const std::string& utf8) { return Utf16File(utf8, true); }

// Longer than the 24 characters that fit a size of 25. This and kLongLine must stay above kCases,
// whose initializers read them: namespace-scope objects of one source file are initialized in the
// order of their definitions.
const std::string kThirtyDigits = "123456789012345678901234567890";
// Longer than the largest size in the table, 4096, so that as a value it is cut to 4095
// characters, and as a junk line it has to be skipped whole.
const std::string kLongLine(5000, 'z');

// Together the rows fix these rules: names match whatever their case, only the first section of a
// name and the first key in it count, a semicolon starts no comment, and one matching pair of
// quotes around a value is dropped. The NUL row gives its length, 21, because a plain literal
// would end at the zero; \000 takes just three octal digits, so the 9 after it is a character of
// its own.
const LookupCase kCases[] = {
    {"plain", "[Options]\r\nRotateEdge=5\r\n", "Options", "RotateEdge", 25, 1, "5"},
    {"LF lines", "[Options]\nRender=3\n", "Options", "Render", 25, 1, "3"},
    {"CR lines", "[Options]\rRender=3\r", "Options", "Render", 25, 1, "3"},
    {"runs of breaks", "\r\n\r\n[Options]\n\n\r\rRender=3", "Options", "Render", 25, 1, "3"},
    {"no final newline", "[Options]\nRender=42", "Options", "Render", 25, 2, "42"},
    {"blanks around key and value", "[Options]\n \t Render \t= \t 7 \t\n", "Options", "Render", 25,
     1, "7"},
    {"blanks around the line", "\v\f [Options] \f\n\v Render=8\x1a\n", "Options", "Render", 25, 1,
     "8"},
    {"blank inside the value stays", "[Options]\nRender=1 2\n", "Options", "Render", 25, 3, "1 2"},
    {"section name trimmed", "[ Options ]\nRender=3\n", "Options", "Render", 25, 1, "3"},
    {"text after the header", "[Options] ; main\nRender=3\n", "Options", "Render", 25, 1, "3"},
    {"name ends at the last bracket", "[Opt]ions]\nRender=3\n", "Opt]ions", "Render", 25, 1, "3"},
    {"open bracket is no header", "[Options\nRender=3\n", "Options", "Render", 25, 0, ""},
    {"section case", "[OPTIONS]\nRender=3\n", "options", "Render", 25, 1, "3"},
    {"key case", "[Options]\nrENDER=3\n", "Options", "Render", 25, 1, "3"},
    {"missing section", "[Other]\nRender=3\n", "Options", "Render", 25, 0, ""},
    {"missing key", "[Options]\nRotateEdge=3\n", "Options", "Render", 25, 0, ""},
    {"key in another section", "[Options]\nA=1\n[Other]\nRender=3\n", "Options", "Render", 25, 0,
     ""},
    {"only the first section of a name", "[Options]\nA=1\n[Other]\n[Options]\nRender=9\n",
     "Options", "Render", 25, 0, ""},
    {"first key wins", "[Options]\nRender=1\nRender=2\n", "Options", "Render", 25, 1, "1"},
    {"key without equals is empty", "[Options]\nRender\nRender=2\n", "Options", "Render", 25, 0,
     ""},
    {"empty value", "[Options]\nRender=\n", "Options", "Render", 25, 0, ""},
    {"blank value", "[Options]\nRender=  \t\n", "Options", "Render", 25, 0, ""},
    {"lines before the first section", "Render=5\n[Options]\n", "Options", "Render", 25, 0, ""},
    {"semicolon is part of the key", "[Options]\n;Render=3\n", "Options", "Render", 25, 0, ""},
    {"semicolon key found by its name", "[Options]\n;Render=3\n", "Options", ";Render", 25, 1, "3"},
    {"hash is part of the key", "[Options]\n#Render=3\n", "Options", "Render", 25, 0, ""},
    {"semicolon in the value stays", "[Options]\nRender=5 ; five\n", "Options", "Render", 25, 8,
     "5 ; five"},
    {"equals in the value", "[Options]\nRender=3=4\n", "Options", "Render", 25, 3, "3=4"},
    {"blank inside the key", "[Options]\nRen der=3\n", "Options", "Render", 25, 0, ""},
    {"double quotes", "[Options]\nRender=\"12\"\n", "Options", "Render", 25, 2, "12"},
    {"single quotes", "[Options]\nRender='12'\n", "Options", "Render", 25, 2, "12"},
    {"quoted blanks stay", "[Options]\nRender=\" 12 \"\n", "Options", "Render", 25, 4, " 12 "},
    {"unbalanced quotes stay", "[Options]\nRender=\"12'\n", "Options", "Render", 25, 4, "\"12'"},
    {"one quote stays", "[Options]\nRender=\"\n", "Options", "Render", 25, 1, "\""},
    {"opening quote only", "[Options]\nRender=\"12\n", "Options", "Render", 25, 3, "\"12"},
    {"byte-order mark", "\xef\xbb\xbf[Options]\nRender=3\n", "Options", "Render", 25, 1, "3"},
    {"NUL ends the value", std::string("[Options]\nRender=3\0009\n", 21), "Options", "Render", 25,
     1, "3"},
    {"value cut to size - 1", "[Options]\nRender=123456789\n", "Options", "Render", 5, 4, "1234"},
    {"size of one", "[Options]\nRender=123\n", "Options", "Render", 1, 0, ""},
    {"value that just fits", "[Options]\nRender=1234\n", "Options", "Render", 5, 4, "1234"},
    {"thirty digits read with room for 24", "[Options]\nRender=" + kThirtyDigits + "\n", "Options",
     "Render", 25, 24, kThirtyDigits.substr(0, 24)},
    {"long lines", "[Options]\nJunk=" + kLongLine + "\nRender=3\n", "Options", "Render", 25, 1,
     "3"},
    {"long value", "[Options]\nRender=" + kLongLine + "\n", "Options", "Render", 4096, 4095,
     kLongLine.substr(0, 4095)},
    {"empty file", "", "Options", "Render", 25, 0, ""},
    {"UTF-16 LE", Utf16Le("[Options]\r\nRotateEdge=3\r\nRender=2\r\n"), "Options", "Render", 25, 1,
     "2"},
    {"UTF-16 BE", Utf16Be("[Options]\r\nRotateEdge=3\r\nRender=2\r\n"), "Options", "Render", 25, 1,
     "2"},
    {"UTF-16 LE case and blanks", Utf16Le("[ OPTIONS ]\n  render = 42 \n"), "Options", "Render", 25,
     2, "42"},
    {"UTF-16 BE missing key", Utf16Be("[Options]\r\nRotateEdge=3\r\n"), "Options", "Render", 25, 0,
     ""},
    {"UTF-16 LE value cut to size - 1", Utf16Le("[Options]\r\nRender=123456789"), "Options",
     "Render", 5, 4, "1234"},
    {"UTF-16 LE beside Cyrillic lines",
     Utf16Le("[Настройки]\r\nRender=7\r\n[Options]\r\nИмя=Тест\r\nRender=5\r\n"), "Options",
     "Render", 25, 1, "5"},
    {"UTF-16 BE quotes", Utf16Be("[Options]\r\nRender=\"12\"\r\n"), "Options", "Render", 25, 2,
     "12"},
};

TEST(ProfileLookupTest, FollowsTheRulesOfTheSystemLookup) {
  CTempDir dir;
  // One path serves all rows, so a lookup that kept the contents of an earlier row's file would
  // fail on a later one.
  const std::string path = dir.File("case.ini");
  for (const LookupCase& c : kCases) {
    WriteFileBytes(path, c.file);
    char out[8192];
    // The filler makes a write past the given size visible. The buffer is larger than the largest
    // size in the table, so out[c.size] below stays inside it.
    std::memset(out, '#', sizeof out);
    const int result = ReadSettingsString(path.c_str(), c.section, c.key, out, c.size);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(std::string(out), c.value) << c.name;
    // The first byte past the room: with a size of 5 the zero may be at out[4] at the latest, and
    // out[5] must still be the filler.
    EXPECT_EQ(out[c.size], '#') << c.name << ": wrote past the size";
  }
}

#if !defined(_WIN32)
// Our own lookup reads a file only up to a limit. A file of its sparse size,
// and a realistic large one; the figures show how long a lookup takes.
TEST(ProfileLookupTest, LargeFilesAreReadOnlyUpToTheLimit) {
  CTempDir dir;
  const std::string sparse = dir.File("sparse.ini");
  WriteFileBytes(sparse, "[Options]\nRender=3\n");
  // Growing the file adds zero bytes, which take no disk space where the file system supports
  // holes. The ull suffix matters: 64 << 30 does not fit in an int.
  std::filesystem::resize_file(sparse, 64ull << 30);

  const std::string large = dir.File("large.ini");
  {
    // A block of about 2 MB, built once and written repeatedly: 1000 lines of 2007 to 2009 bytes,
    // 2,008,890 in all. The loop below passes 200 MiB after 105 of them.
    std::string junk;
    for (int i = 0; i < 1000; ++i)
      junk += "Junk" + std::to_string(i) + "=" + kLongLine.substr(0, 2000) + "\n";
    // The stream lives in a scope of its own, so its destructor flushes and closes the file before
    // the lookups read it.
    std::ofstream out(large, std::ios::binary);
    out << "[Options]\nRender=3\n";
    while (out.tellp() < (200ll << 20)) out << junk;
    // Still in [Options], so only the read limit can keep this key from being found.
    out << "RotateEdge=7\n";
  }
  struct Case {
    std::string path;
    const char* key;
    std::string value;
  };
  const Case cases[] = {
      {sparse, "Render", "3"},
      {sparse, "RotateEdge", ""},
      {large, "Render", "3"},
      // Beyond the limit: not searched.
      {large, "RotateEdge", ""},
  };
  for (const Case& c : cases) {
    char out[25];
    // The time is printed and not checked, so a slow machine does not fail the test. A steady
    // clock keeps changes of the system time out of the figure.
    const auto start = std::chrono::steady_clock::now();
    ReadSettingsString(c.path.c_str(), "Options", c.key, out, sizeof out);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    EXPECT_EQ(std::string(out), c.value) << c.path << " " << c.key;
    // Shifting by 20 turns bytes into whole MiB: 65536 for the sparse file, 201 for the large one.
    std::printf("lookup of %s in a file of %llu MiB: %.2f ms\n", c.key,
                static_cast<unsigned long long>(std::filesystem::file_size(c.path) >> 20),
                spent.count());
  }
}

TEST(ProfileLookupTest, FifoIsNotWaitedFor) {
  CTempDir dir;
  // Nothing opens this FIFO for writing. A plain blocking open for reading would wait for a
  // writer, and the test would hang instead of failing.
  ASSERT_EQ(mkfifo(dir.File("fifo.ini").c_str(), 0666), 0);
  // The old text must be replaced by an empty string even though nothing can be read.
  char out[25] = "untouched";
  EXPECT_EQ(ReadSettingsString(dir.File("fifo.ini").c_str(), "Options", "Render", out, 25), 0);
  EXPECT_STREQ(out, "");
}
#endif

// At the read limit: a file within it goes to the system lookup where
// there is one, a longer one to ours.
TEST(ProfileLookupTest, LineCutAtTheLimitIsNotSearched) {
  struct Case {
    const char* name;
    std::string tail;  // the file's end, from the line break before the key
    // With the 18-byte tail "\nRender=12345\nmore", 4 leaves 14 bytes within the limit, up to and
    // including the line break after the value. With 5 that break is the first byte outside, and
    // with 7 only "\nRender=123" is inside. The key's line counts only if its end was read, so a
    // shortened "123" must not come back as the value.
    size_t past;       // bytes of the tail past the limit
    std::string value;
  };
  const Case cases[] = {
      {"the line ends at the limit", "\nRender=12345\nmore", 4, "12345"},
      {"its line break past it", "\nRender=12345\nmore", 5, ""},
      {"the limit inside the value", "\nRender=12345\nmore", 7, ""},
      // The last line has no line end: a file of exactly the limit is read
      // whole, and one byte more on that line makes it a line that is cut.
      {"the file ends at the limit", "\nRender=12345", 0, "12345"},
      {"one byte more on the last line", "\nRender=123456", 1, ""},
  };
  for (const Case& c : cases) {
    std::string file = "[Options]";
    // Fills the header's own line with semicolons until the limit falls c.past bytes before the
    // end of the file. Text after the closing bracket is ignored, so the section still opens, and
    // the tail's leading line break ends the filler.
    file += std::string(kProfileReadLimit - file.size() - (c.tail.size() - c.past), ';');
    file += c.tail;
    // Guards the arithmetic above: a file off by one byte would test another side of the limit
    // than its row names.
    ASSERT_EQ(file.size(), kProfileReadLimit + c.past) << c.name;
    CTempDir dir;
    WriteFileBytes(dir.File("cut.ini"), file);
    char out[25];
    ReadSettingsString(dir.File("cut.ini").c_str(), "Options", "Render", out, sizeof out);
    EXPECT_EQ(std::string(out), c.value) << c.name;
  }
}

// The packages' sample: CRLF lines and comment lines before its section.
TEST(ProfileLookupTest, ReadsTheSampleSettingsFile) {
  // These values repeat the sample file's, so a change to the sample has to be made here too.
  const struct {
    const char* key;
    const char* value;
  } kSample[] = {{"RotateEdge", "5"}, {"RotateSolid", "5"}, {"Render", "3"}};
  for (const auto& entry : kSample) {
    char out[25];
    // The 1 is the length of a one-digit value, not a success flag; a sample value of two digits
    // would return 2.
    EXPECT_EQ(ReadSettingsString(KALVOR_SAMPLE_SETTINGS, "Options", entry.key, out, sizeof out), 1)
        << entry.key;
    EXPECT_STREQ(out, entry.value) << entry.key;
  }
}

TEST(ProfileLookupTest, MissingFileGivesNothing) {
  CTempDir dir;
  // Filled beforehand to show that the lookup empties the buffer for a file that does not exist.
  char out[25] = "untouched";
  EXPECT_EQ(ReadSettingsString(dir.File("absent.ini").c_str(), "Options", "Render", out, 25), 0);
  EXPECT_STREQ(out, "");
  // Looking a key up must not create the file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(dir.File("absent.ini")));
}

}  // namespace
}  // namespace kalvor
