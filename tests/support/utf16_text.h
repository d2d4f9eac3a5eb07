// Settings files in UTF-16 for tests, written from UTF-8 text.
#pragma once

#include <string>

namespace kalvor {

// UTF-8 text as UTF-16 units in the byte order, without a mark; a byte that
// is not well-formed UTF-8 becomes U+FFFD.
std::string Utf8ToUtf16(const std::string& utf8, bool bigEndian);

}  // namespace kalvor
