/*
 * Runs two functions against tables of cases: LineValue, which takes the value of one key out of a
 * text of lines, and NameMachine, which fills in a machine's facts from longer descriptions. Rows
 * share nothing: a new buffer or a new MachineFacts is made for each, and a failed check prints
 * the row's name.
 */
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
    // Room handed to LineValue, counting the terminating zero: with 4, "abcdef" comes out as
    // "abc". It must not exceed the 64 bytes of out below.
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
    // Filled beforehand, so the rows that expect "" prove that LineValue writes an empty string
    // when it finds no key.
    char out[64] = "untouched";
    LineValue(c.text, c.key, c.separator, out, c.size);
    EXPECT_EQ(std::string(out), c.value) << c.name;
  }
}

TEST(MachineNamesTest, DescriptionsReplaceThePlatformsTextsOnlyWhereTheyGiveThem) {
  struct Case {
    const char* name;
    const char* system;  // the platform's texts
    const char* processor;
    const char* releaseText;  // the descriptions
    const char* processorText;
    std::string wantSystem;
    std::string wantProcessor;
  };
  const Case cases[] = {
      {"both described", "Linux", "", "PRETTY_NAME=\"Debian 12\"\n", "model name : A CPU\n",
       "Debian 12", "A CPU"},
      {"no processor model", "Linux", "", "PRETTY_NAME=Debian\n", "flags : sse\n", "Debian", ""},
      {"no descriptions, as on Windows", "Windows", "B CPU", "", "", "Windows", "B CPU"},
  };
  for (const Case& c : cases) {
    // Zeroed first, so that fields the row does not set are empty rather than indeterminate.
    MachineFacts facts = {};
    std::snprintf(facts.system, sizeof facts.system, "%s", c.system);
    std::snprintf(facts.processor, sizeof facts.processor, "%s", c.processor);
    std::snprintf(facts.releaseText, sizeof facts.releaseText, "%s", c.releaseText);
    std::snprintf(facts.processorText, sizeof facts.processorText, "%s", c.processorText);
    // Works in place: with "flags : sse" there is no model name to take, so processor stays as the
    // platform left it.
    NameMachine(&facts);
    EXPECT_EQ(std::string(facts.system), c.wantSystem) << c.name;
    EXPECT_EQ(std::string(facts.processor), c.wantProcessor) << c.name;
  }
}

}  // namespace
}  // namespace kalvor
