// UTF-16 in either byte order, as settings files saved by Windows editors
// hold it, to and from UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace kalvor {

// The UTF-16 units of data[0, size), without their byte-order mark, as
// UTF-8 into out, which has room for 3 bytes per unit (size / 2 * 3); no
// NUL is added. A lone surrogate becomes U+FFFD and an odd last byte is
// dropped. Returns the length written. Allocates nothing.
size_t Utf16ToUtf8(const char* data, size_t size, bool bigEndian, char* out);

// UTF-8 text as UTF-16 units in the byte order, without a mark; a byte that
// is not well-formed UTF-8 becomes U+FFFD.
std::string Utf8ToUtf16(const std::string& utf8, bool bigEndian);

}  // namespace kalvor
