#include "support/cp1251_text.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/cp1251.h"

std::string ToCp1251(const std::string& utf8) {
  // The inverse of the decoder, one UTF-8 sequence per byte.
  static const std::map<std::string, char> encoding = [] {
    std::map<std::string, char> table;
    for (int byte = 1; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      table[Cp1251ToUtf8(&c, 1)] = c;
    }
    return table;
  }();
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const auto found = encoding.find(utf8.substr(i, length));
    EXPECT_NE(found, encoding.end()) << "no Windows-1251 byte for " << utf8.substr(i, length);
    if (found != encoding.end()) out.push_back(found->second);
    i += length;
  }
  return out;
}
