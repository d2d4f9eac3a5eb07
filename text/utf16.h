// UTF-16 in either byte order, as settings files saved by Windows editors
// hold it, as UTF-8.
#pragma once

#include <cstddef>

namespace kalvor {

// The UTF-16 units of data[0, size), without their byte-order mark, as
// UTF-8 into out, which has room for 3 bytes per unit (size / 2 * 3); no
// NUL is added. A lone surrogate becomes U+FFFD and an odd last byte is
// dropped. Returns the length written. Allocates nothing.
size_t Utf16ToUtf8(const char* data, size_t size, bool bigEndian, char* out);

}  // namespace kalvor
