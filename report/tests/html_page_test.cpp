// The HTML page as a browser shows it: headless Chromium from Debian renders
// it to a screenshot that must not be blank, and its DOM holds the verdicts.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sample_logs.h"
#include "support/temp_dir.h"

using namespace kalvor;

namespace {

std::uint32_t BigEndian(const std::string& bytes, size_t at) {
  std::uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Pixels of an 8-bit RGB or RGBA PNG that differ from its top-left pixel;
// -1 for a file this reader does not take.
long CountForegroundPixels(const std::string& png) {
  if (png.size() < 33 || png.compare(1, 3, "PNG") != 0) return -1;
  std::uint32_t width = 0, height = 0;
  int channels = 0;
  std::string compressed;
  for (size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = BigEndian(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      width = BigEndian(png, at + 8);
      height = BigEndian(png, at + 12);
      const int depth = png[at + 16], color = png[at + 17];
      if (depth != 8 || (color != 2 && color != 6)) return -1;
      channels = color == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      compressed += png.substr(at + 8, length);
    }
    at += 12 + length;
  }
  const size_t stride = static_cast<size_t>(width) * channels;
  std::string raw((stride + 1) * height, '\0');
  uLongf size = raw.size();
  if (channels == 0 ||
      uncompress(reinterpret_cast<Bytef*>(&raw[0]), &size,
                 reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()) != Z_OK) {
    return -1;
  }
  std::string pixels(stride * height, '\0'), previous(stride, '\0');
  for (size_t y = 0; y < height; ++y) {
    const unsigned char filter = raw[y * (stride + 1)];
    for (size_t x = 0; x < stride; ++x) {
      const int value = static_cast<unsigned char>(raw[y * (stride + 1) + 1 + x]);
      const int a =
          x >= size_t(channels) ? static_cast<unsigned char>(pixels[y * stride + x - channels]) : 0;
      const int b = static_cast<unsigned char>(previous[x]);
      const int c = x >= size_t(channels) ? static_cast<unsigned char>(previous[x - channels]) : 0;
      const int predicted = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? Paeth(a, b, c)
                                          : 0;
      pixels[y * stride + x] = static_cast<char>((value + predicted) & 0xFF);
    }
    previous = pixels.substr(y * stride, stride);
  }
  long foreground = 0;
  for (size_t p = 0; p < static_cast<size_t>(width) * height; ++p) {
    foreground += pixels.compare(p * channels, 3, pixels, 0, 3) != 0 ? 1 : 0;
  }
  return foreground;
}

std::string Chromium(const std::string& arguments) {
  const std::string profile = (std::filesystem::current_path() / "profile").string();
  // Chromium refuses to run as root inside its sandbox.
  const char* sandbox = std::system("test \"$(id -u)\" -eq 0") == 0 ? " --no-sandbox" : "";
  return std::string(
             "chromium --headless --disable-gpu --no-first-run "
             "--disable-background-networking --disable-component-update --disable-sync "
             "--user-data-dir='") +
         profile + "'" + sandbox + " " + arguments;
}

TEST(HtmlPageTest, RendersInChromiumWithItsVerdicts) {
  CTempDir dir;
  WriteFileBytes("a.log", LogBytes(ExampleRunLines()));
  std::vector<std::string> slower = ExampleRunLines();
  for (std::string& line : slower) {
    if (line == "1. Вращение сборки:    2.1560") line = "1. Вращение сборки:    3.1560";
  }
  WriteFileBytes("b.log", LogBytes(slower));
  ASSERT_EQ(std::system((std::string("'") + KALVOR_REPORT +
                         "' --label old=a.log --label new=b.log --html page.html")
                            .c_str()),
            0);
  const std::string page = ReadFileBytes("page.html");
  // Self-contained: nothing to load (the SVG namespace is a name, not a fetch).
  for (const char* fetch : {"src=", "href=", "url(", "@import"}) {
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
  }
  const std::string url = "file://" + (std::filesystem::current_path() / "page.html").string();
  ASSERT_EQ(std::system(Chromium("--dump-dom '" + url + "' >dom.html 2>chromium-err.txt").c_str()),
            0)
      << ReadFileBytes("chromium-err.txt");
  const std::string dom = ReadFileBytes("dom.html");
  // Every verdict of the page, as the browser has it: the overall figure
  // and six series.
  int verdicts = 0;
  for (size_t at = page.find("<li class=\"verdict"); at != std::string::npos;
       at = page.find("<li class=\"verdict", at + 1)) {
    const std::string item = page.substr(at, page.find("</li>", at) - at);
    EXPECT_NE(dom.find(item), std::string::npos) << item;
    ++verdicts;
  }
  EXPECT_EQ(verdicts, 7);
  EXPECT_NE(dom.find("no comparison of new and old at rotation, shaded: one run: no comparison"),
            std::string::npos);
  // The page opens with its summary, then the picture of the comparison
  // before any other chart.
  const size_t summary = dom.find("Summary: each label against the baseline, old");
  const size_t forest = dom.find("<svg class=\"forest\"");
  ASSERT_NE(forest, std::string::npos);
  EXPECT_LT(summary, forest);
  EXPECT_EQ(dom.find("<svg"), forest);
  EXPECT_NE(dom.find("new slower →"), std::string::npos);

  ASSERT_EQ(std::system(Chromium("--window-size=1280,2000 --screenshot='" +
                                 (std::filesystem::current_path() / "shot.png").string() + "' '" +
                                 url + "' >/dev/null 2>chromium-err.txt")
                            .c_str()),
            0)
      << ReadFileBytes("chromium-err.txt");
  const long foreground = CountForegroundPixels(ReadFileBytes("shot.png"));
  // Text, tables and charts cover far more than 1 % of the 2.56 million pixels.
  EXPECT_GT(foreground, 25600) << "foreground pixels";
}

}  // namespace
