// The built plug-in as the host's loader sees it.
#include <gtest/gtest.h>

#include <cstdio>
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

TEST(PluginBinaryTest, ExportsOnlyItsTwoEntryPoints) {
  const std::string symbols =
      Output("nm -D --defined-only --format=just-symbols '" KALVOR_PLUGIN "'");
  EXPECT_EQ(Words(symbols), (std::set<std::string>{"ufsta", "ufusr_ask_unload"})) << symbols;
}

TEST(PluginBinaryTest, NeedsBothHostLibrariesByNameAndNoRunPath) {
  const std::string dynamic = Output("readelf -d '" KALVOR_PLUGIN "'");
  EXPECT_NE(dynamic.find("Shared library: [libufun.so]"), std::string::npos) << dynamic;
  EXPECT_NE(dynamic.find("Shared library: [libugopenint.so]"), std::string::npos) << dynamic;
  EXPECT_EQ(dynamic.find("PATH"), std::string::npos) << dynamic;
}

TEST(PluginBinaryTest, TakesEachHostFunctionFromItsLibrary) {
  // Every UF_ symbol the plug-in needs is undefined in it, and defined in
  // the library the host API assigns it to.
  const std::string needed =
      Output("nm -D --undefined-only --format=just-symbols '" KALVOR_PLUGIN "' | grep '^UF_'");
  const std::set<std::string> ufun =
      Words(Output("nm -D --defined-only --format=just-symbols '" KALVOR_UFUN "' | grep '^UF_'"));
  const std::set<std::string> ugopenint = Words(
      Output("nm -D --defined-only --format=just-symbols '" KALVOR_UGOPENINT "' | grep '^UF_'"));
  EXPECT_EQ(ufun, (std::set<std::string>{"UF_initialize", "UF_terminate", "UF_get_fail_message",
                                         "UF_PART_open", "UF_VIEW_ask_visualization",
                                         "UF_VIEW_set_visualization"}));
  EXPECT_EQ(ugopenint,
            (std::set<std::string>{"UF_UI_set_status", "UF_UI_create_filebox", "UF_VIEW_zoom_view",
                                   "UF_VIEW_rotate_view", "UF_DISP_regenerate_display"}));
  std::set<std::string> all = ufun;
  all.insert(ugopenint.begin(), ugopenint.end());
  EXPECT_EQ(Words(needed), all);
}

}  // namespace
