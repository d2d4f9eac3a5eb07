// The settings lookup, case by case, through the platform's ReadProfileString:
// our own lookup on POSIX, the system's on Windows. Both must give the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

struct LookupCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  int size;
  int result;
  std::string value;
};

const std::string kThirtyDigits = "123456789012345678901234567890";
const std::string kLongLine(5000, 'z');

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
};

TEST(ProfileLookupTest, FollowsTheRulesOfTheSystemLookup) {
  CTempDir dir;
  const std::string path = dir.File("case.ini");
  for (const LookupCase& c : kCases) {
    WriteFileBytes(path, c.file);
    char out[8192];
    std::memset(out, '#', sizeof out);
    const int result = ReadProfileString(path.c_str(), c.section, c.key, out, c.size);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(std::string(out), c.value) << c.name;
    EXPECT_EQ(out[c.size], '#') << c.name << ": wrote past the size";
  }
}

// The packages' sample: CRLF lines and comment lines before its section.
TEST(ProfileLookupTest, ReadsTheSampleSettingsFile) {
  const struct {
    const char* key;
    const char* value;
  } kSample[] = {{"RotateEdge", "5"}, {"RotateSolid", "5"}, {"Render", "3"}};
  for (const auto& entry : kSample) {
    char out[25];
    EXPECT_EQ(ReadProfileString(KALVOR_SAMPLE_SETTINGS, "Options", entry.key, out, sizeof out), 1)
        << entry.key;
    EXPECT_STREQ(out, entry.value) << entry.key;
  }
}

TEST(ProfileLookupTest, MissingFileGivesNothing) {
  CTempDir dir;
  char out[25] = "untouched";
  EXPECT_EQ(ReadProfileString(dir.File("absent.ini").c_str(), "Options", "Render", out, 25), 0);
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(std::filesystem::exists(dir.File("absent.ini")));
}

}  // namespace
