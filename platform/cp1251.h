// Windows-1251 text for a UTF-8 terminal.
#pragma once

#include <string>

// Decodes the NUL-terminated Windows-1251 text to UTF-8. The one unassigned
// byte, 0x98, becomes U+FFFD.
std::string Cp1251ToUtf8(const char* text);
std::string Cp1251ToUtf8(const char* text, size_t size);
// The same into out without allocating: the whole characters that fit in
// size - 1 bytes, then a NUL when size > 0. Returns the length written.
size_t Cp1251ToUtf8(const char* text, char* out, size_t size);
