#include "bench/machine_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kalvor {
namespace {

TEST(MachineNamesTest, LineValueTakesTheFirstLineOfTheKey) {
  struct Case {
    const char* name;
    const char* text;
    const char* key;
    char separator;
    size_t size;
    std::string value;
  };
  const Case cases[] = {
      {"quoted", "NAME=\"Debian\"\nPRETTY_NAME=\"Debian 12\"\n", "PRETTY_NAME", '=', 64,
       "Debian 12"},
      {"blanks around the separator, CR LF", "model name\t: Some CPU  \r\nx: y", "model name", ':',
       64, "Some CPU"},
      {"the first of two", "model name : A\nmodel name : B\n", "model name", ':', 64, "A"},
      {"last line without its end", "a=1\nPRETTY_NAME=Last", "PRETTY_NAME", '=', 64, "Last"},
      {"a longer key is another key", "PRETTY_NAME_X=no\n", "PRETTY_NAME", '=', 64, ""},
      {"the key not at the line's start", " PRETTY_NAME=no\n", "PRETTY_NAME", '=', 64, ""},
      {"cut to the room", "PRETTY_NAME=abcdef\n", "PRETTY_NAME", '=', 4, "abc"},
      {"no such key", "", "PRETTY_NAME", '=', 64, ""},
  };
  for (const Case& c : cases) {
    char out[64] = "untouched";
    LineValue(c.text, c.key, c.separator, out, c.size);
    EXPECT_EQ(std::string(out), c.value) << c.name;
  }
}

TEST(MachineNamesTest, DescriptionsReplaceThePlatformsTextsOnlyWhereTheyGiveThem) {
  MachineFacts facts = {};
  std::snprintf(facts.system, sizeof facts.system, "Linux");
  std::snprintf(facts.releaseText, sizeof facts.releaseText, "PRETTY_NAME=\"Debian 12\"\n");
  NameMachine(&facts);
  EXPECT_STREQ(facts.system, "Debian 12");
  EXPECT_STREQ(facts.processor, "");

  MachineFacts windows = {};
  std::snprintf(windows.system, sizeof windows.system, "Windows");
  std::snprintf(windows.processor, sizeof windows.processor, "Some CPU");
  NameMachine(&windows);
  EXPECT_STREQ(windows.system, "Windows");
  EXPECT_STREQ(windows.processor, "Some CPU");
}

}  // namespace
}  // namespace kalvor
