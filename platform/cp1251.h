// Windows-1251 text for a UTF-8 terminal.
#pragma once

#include <string>

// Decodes the NUL-terminated Windows-1251 text to UTF-8. The one unassigned
// byte, 0x98, becomes U+FFFD.
std::string Cp1251ToUtf8(const char* text);
std::string Cp1251ToUtf8(const char* text, size_t size);
