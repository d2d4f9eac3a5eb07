#include "support/cp1251_text.h"

#include <gtest/gtest.h>

#include "text/cp1251.h"

namespace kalvor {

std::string ToCp1251(const std::string& utf8) {
  bool exact = false;
  std::string bytes = kalvor::Utf8ToCp1251(utf8, &exact);
  EXPECT_TRUE(exact) << "no Windows-1251 bytes for all of " << utf8;
  return bytes;
}

}  // namespace kalvor
