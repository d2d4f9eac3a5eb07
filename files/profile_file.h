// The settings lookup over the bytes read from a settings file: how much of
// a file is searched, and which encodings it is read in. Pure: it touches
// no file, so that the fuzz test drives it alone.
#pragma once

#include <cstddef>

namespace kalvor {

// The most of a settings file that is read: of a larger file only the lines
// that end within its first kProfileReadLimit bytes are searched, so that
// any file is looked up in bounded time and memory.
const size_t kProfileReadLimit = 1u << 20;

// Looks the key up as LookupProfileString does in data[0, size), the first
// bytes of a settings file; size > kProfileReadLimit says that the file goes
// on past the limit. A file that starts with a UTF-16 byte-order mark, of
// either byte order, is searched in its UTF-8 form. Returns 0, with out
// empty, when the buffer for that form cannot be had.
int LookupProfileFile(const char* data, size_t size, const char* section, const char* key,
                      char* out, int out_size);

}  // namespace kalvor
