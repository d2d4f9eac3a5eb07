// The built plug-in as the host's loader sees it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
    pclose(pipe);
  }
  return text;
}

std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.insert(word);
  return words;
}

// The functions a definition file of a host library lists after EXPORTS.
std::set<std::string> DefinedFunctions(const char* path) {
  std::ifstream in(path);
  std::set<std::string> names;
  bool exports = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == ';') continue;
    if (exports) names.insert(word);
    exports = exports || word == "EXPORTS";
  }
  return names;
}

// The library a definition file names, without its extension: libufun.
std::string LibraryName(const char* path) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string keyword, name;
    if (words >> keyword >> name && keyword == "LIBRARY") return name.substr(0, name.find('.'));
  }
  return "";
}

TEST(PluginBinaryTest, ExportsOnlyItsTwoEntryPoints) {
  const std::string symbols =
      Output("nm -D --defined-only --format=just-symbols '" KALVOR_PLUGIN "'");
  EXPECT_EQ(Words(symbols), (std::set<std::string>{"ufsta", "ufusr_ask_unload"})) << symbols;
}

TEST(PluginBinaryTest, NeedsNoHostLibraryAndNoRunPath) {
  // The host's functions come from the process that loads the plug-in: no
  // library it needs is one of the host's, named by their definition files.
  const std::string dynamic = Output("readelf -d '" KALVOR_PLUGIN "'");
  std::set<std::string> needed;
  const std::string tag = "Shared library: [";
  for (size_t at = dynamic.find(tag); at != std::string::npos; at = dynamic.find(tag, at + 1)) {
    const size_t begin = at + tag.size();
    needed.insert(dynamic.substr(begin, dynamic.find(']', begin) - begin));
  }
  EXPECT_NE(needed.count("libc.so.6"), 0u) << dynamic;
  for (const char* definition : {KALVOR_UFUN_DEFINITION, KALVOR_UGOPENINT_DEFINITION}) {
    const std::string library = LibraryName(definition);
    ASSERT_FALSE(library.empty()) << definition;
    for (const std::string& name : needed) {
      EXPECT_NE(name.rfind(library + ".", 0), 0u) << name << "\n" << dynamic;
    }
  }
  EXPECT_EQ(dynamic.find("PATH"), std::string::npos) << dynamic;
}

TEST(PluginBinaryTest, NeedsExactlyTheHostApiAndEachHostLibraryDefinesItsPart) {
  // Every UF_ symbol the plug-in needs is undefined in it and listed by a
  // host library's definition file; the stand-in's libraries define what
  // their definition files list.
  const std::set<std::string> ufun = DefinedFunctions(KALVOR_UFUN_DEFINITION);
  const std::set<std::string> ugopenint = DefinedFunctions(KALVOR_UGOPENINT_DEFINITION);
  ASSERT_FALSE(ufun.empty());
  ASSERT_FALSE(ugopenint.empty());
  EXPECT_EQ(
      Words(Output("nm -D --defined-only --format=just-symbols '" KALVOR_UFUN "' | grep '^UF_'")),
      ufun);
  EXPECT_EQ(Words(Output("nm -D --defined-only --format=just-symbols '" KALVOR_UGOPENINT
                         "' | grep '^UF_'")),
            ugopenint);
  std::set<std::string> all = ufun;
  all.insert(ugopenint.begin(), ugopenint.end());
  EXPECT_EQ(all.size(), ufun.size() + ugopenint.size()) << "a function listed twice";
  EXPECT_EQ(Words(Output("nm -D --undefined-only --format=just-symbols '" KALVOR_PLUGIN
                         "' | grep '^UF_'")),
            all);
}

}  // namespace
