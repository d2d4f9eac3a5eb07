// Outside text made safe to show on a terminal.
#pragma once

#include <cstddef>

namespace kalvor {

// Copies text into out with every control character written as \xHH: the
// bytes 0x00 to 0x1F and 0x7F, and the UTF-8 forms of U+0080 to U+009F
// (both their bytes), so that the text cannot start an escape sequence.
// Copies the whole pieces that fit in size - 1 bytes, then a NUL when
// size > 0. Returns the length written.
size_t EscapeControls(const char* text, char* out, size_t size);

}  // namespace kalvor
