// Text of unknown encoding as UTF-8.
#pragma once

#include <string>

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& bytes);
// The bytes as they are when they are UTF-8, else decoded as Windows-1251.
std::string AsUtf8(const std::string& bytes);
