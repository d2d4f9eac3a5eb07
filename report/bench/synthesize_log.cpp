// Writes a Kalvor.log of many runs, as the plug-in would, for measuring how
// kalvor-report copes with size. Usage: kalvor-report-synth RUNS FILE [SEED]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "logformat/log_texts.h"

namespace {

// The Cyrillic letters of the log's texts as Windows-1251 bytes.
std::string Cp1251(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = utf8[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // Joins a two-byte UTF-8 sequence into its code point, then shifts the alphabet's block to
    // 0xC0. For З the bytes D0 97 give 0x417, which becomes 0xC7. The shift holds only for U+0410
    // to U+044F, so other non-ASCII characters must not be passed in.
    const unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    out += static_cast<char>(cp - 0x410 + 0xC0);  // А..я
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: kalvor-report-synth RUNS FILE [SEED]\n";
    return 2;
  }
  // Text that is not a number reads as 0 and yields an empty file.
  const long runs = std::atol(argv[1]);
  // Binary mode keeps Windows from turning the explicit CR LF into CR CR LF.
  std::ofstream out(argv[2], std::ios::binary);
  // The seed defaults to 1, so repeated calls of one build with the same arguments write the same
  // log.
  std::mt19937 random(argc > 3 ? std::atoi(argv[3]) : 1);
  std::normal_distribution<double> noise(1.0, 0.03);
  namespace texts = kalvor::log_texts;
  const std::string sep = std::string("\r\n") + texts::kSeparator;
  const std::string stamp = Cp1251("\r\nЗапись : Дата:9/6/2011 Время: 14:30:35:120");
  // The event lines are the same for every run, so they are built once; only the timings vary.
  std::string eventBlock = sep;
  for (const char* event :
       {texts::kStarting, texts::kOpeningAssembly, texts::kAssemblyOpen, texts::kZooming,
        texts::kRotating, texts::kHidingSurfaces, texts::kRotating, texts::kFinished}) {
    eventBlock += sep + stamp + "\r\n" + Cp1251(event);
  }
  eventBlock += sep;
  const std::string heading = Cp1251(
      "\r\n========================\r\n===Итоги тестирования===\r\n========================");
  const std::string rotation = Cp1251("Вращение сборки: "), render = Cp1251("Рендеринг сборки: ");
  const int count = 3;
  char line[96];
  for (long r = 0; r < runs; ++r) {
    std::string text = eventBlock + heading;
    // The converted strings are temporaries that live until the call ends, so their pointers stay
    // valid. In single-byte form this longest line takes about 58 of the 96 bytes.
    std::snprintf(line, sizeof line, "%s%9.4f%s%9.4f", Cp1251("\r\nОткрытие сборки: ").c_str(),
                  2.3 * noise(random), Cp1251("\r\nУвеличение сборки: ").c_str(),
                  0.03 * noise(random));
    text += line;
    for (int series = 0; series < 3; ++series) {
      const bool isRender = series == 1;
      text += Cp1251(isRender ? "\r\nЗакрашиваем сборку: " : "\r\nВращаем ") +
              std::to_string(count) + Cp1251(" раз");
      double sum = 0.0;
      for (int i = 1; i <= count; ++i) {
        // Rotations centre on 1.4 s in the first series and 3.4 s in the third, renderings on 0.4
        // s, each with 3% noise.
        const double t = (isRender ? 0.4 : 1.4 + series) * noise(random);
        sum += t;
        std::snprintf(line, sizeof line, "\r\n%d. %s%9.4f", i,
                      (isRender ? render : rotation).c_str(), t);
        text += line;
      }
      std::snprintf(
          line, sizeof line, "%s%9.4f",
          Cp1251(isRender ? "\r\nСреднее время рендеринга " : "\r\nСреднее время вращения ")
              .c_str(),
          sum / count);
      text += line;
    }
    text += "\r\n========================";
    out << text;
  }
  // A failed open leaves the stream failed through all later writes, so checking once here is
  // enough to report it.
  return out ? 0 : 1;
}
