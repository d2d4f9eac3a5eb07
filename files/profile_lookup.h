// Our own reading of a settings (INI) file, for platforms whose system has
// no profile lookup. It follows the rules of the Windows lookup for anything
// a user may write: see the case table in its tests.
#pragma once

#include <cstddef>

namespace kalvor {

// Finds key in the first section named section of the file content
// data[0, size) and copies its value, at most out_size - 1 bytes and a NUL,
// into out. Returns the number of bytes copied; 0 when the section or key
// is missing or the value is empty (out then holds an empty string). Writes
// nothing when out_size <= 0.
int LookupProfileString(const char* data, size_t size, const char* section, const char* key,
                        char* out, int out_size);

}  // namespace kalvor
