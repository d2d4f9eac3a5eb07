/*
 * Checks how CIniFile finds Kalvor.ini in the current folder and reads a value from it. Open must
 * succeed before GetString gives anything, and it settles the path that later reads use.
 * BuildSettingsPath is tested alone for how it forms a path, and reading is then tried in real
 * folders whose lengths lie around the limits.
 */
#include "files/ini_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace kalvor {
namespace {

const std::string kSettings = "[Options]\nRender=3\n";

std::string RenderValue(CIniFile& settings) {
  // The initial text would show up in a test if GetString reported success without writing.
  char value[25] = "untouched";
  if (!settings.GetString("Options", "Render", value, sizeof value)) return "<none>";
  return value;
}

TEST(IniFileTest, FoundFileIsReadByItsFullPath) {
  CTempDir dir;
  WriteFileBytes(dir.File("Kalvor.ini"), kSettings);
  CIniFile settings;
  ASSERT_TRUE(settings.Open("Kalvor.ini"));
  // Reading goes by the path fixed at Open, wherever the process is now.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  EXPECT_EQ(RenderValue(settings), "3");
}

TEST(IniFileTest, AbsentFileIsNotFoundAndNotCreated) {
  CTempDir dir;
  CIniFile settings;
  EXPECT_FALSE(settings.Open("Kalvor.ini"));
  EXPECT_EQ(RenderValue(settings), "<none>");
  EXPECT_FALSE(std::filesystem::exists(dir.File("Kalvor.ini")));
}

TEST(IniFileTest, ReadOnlyFileCountsAsAbsent) {
  CTempDir dir;
  WriteFileBytes(dir.File("Kalvor.ini"), kSettings);
  std::filesystem::permissions(dir.File("Kalvor.ini"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
  CIniFile settings;
  EXPECT_FALSE(settings.Open("Kalvor.ini"));
  EXPECT_EQ(RenderValue(settings), "<none>");
}

TEST(IniFileTest, PathJoinsDirectoryAndNameWithOneSeparator) {
  const std::string sep(1, kPathSeparator);
  const std::string longDirectory = sep + std::string(250, 'd');
  struct Case {
    std::string directory;
    std::string path;
  };
  // A separator is added even after a directory that ends in one, hence the doubled ones. 244 + 1
  // + 10 = 255 characters leave no room for the terminator in 255 bytes, so the path falls back to
  // the current folder, as it does for an empty directory.
  const Case cases[] = {
      {sep + "home" + sep + "user", sep + "home" + sep + "user" + sep + "Kalvor.ini"},
      {sep, sep + sep + "Kalvor.ini"},
      {"C:" + sep, "C:" + sep + sep + "Kalvor.ini"},
      // 243 + 1 + 10 = 254 characters: the longest full path there is room for.
      {std::string(243, 'd'), std::string(243, 'd') + sep + "Kalvor.ini"},
      {std::string(244, 'd'), "." + sep + "Kalvor.ini"},
      {longDirectory, "." + sep + "Kalvor.ini"},
      {"", "." + sep + "Kalvor.ini"},
  };
  for (const Case& c : cases) {
    char path[255];
    BuildSettingsPath(c.directory.c_str(), "Kalvor.ini", path, sizeof path);
    EXPECT_EQ(std::string(path), c.path) << c.directory.size();
  }
}

TEST(IniFileTest, FileIsReadInCurrentFoldersTooLongForTheFullPath) {
  // Up to 243 characters the full path fits in its 254; from 245 on the
  // relative name is used, which on Windows also ends past the 259
  // characters of the system lookup's path limit from 249 on.
  for (const size_t length : {243u, 244u, 245u, 248u, 249u, 258u}) {
    CTempDir dir;
    std::filesystem::path deep = dir.Path();
    // The 1 is the separator that /= puts in: with a temporary path of 20 characters and a length
    // of 243, 222 letters are added.
    deep /= std::string(length - deep.string().size() - 1, 'd');
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    // With no buffer the call returns the size needed, terminator included, which confirms the
    // folder has the intended length.
    ASSERT_EQ(CurrentDirectory(nullptr, 0), length + 1);
    WriteFileBytes((deep / "Kalvor.ini").string(), kSettings);
    CIniFile settings;
    ASSERT_TRUE(settings.Open("Kalvor.ini")) << length;
    EXPECT_EQ(RenderValue(settings), "3") << length;
    // Leaves the deep folder before dir ends, since Windows does not remove a folder that is a
    // process's current one.
    std::filesystem::current_path(dir.Path());
  }
}

}  // namespace
}  // namespace kalvor
