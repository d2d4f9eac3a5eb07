// Text of labels and paths, which can hold any bytes, for the outputs.
#pragma once

#include <string>

// Whether bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool IsValidUtf8(const std::string& bytes);

// The bytes as they are when they are valid UTF-8, else decoded as
// Windows-1251 (the plug-in's encoding). Every output goes through this one
// decoding, so that all of them show the same text.
std::string DecodeUtf8OrCp1251(const std::string& bytes);

// Decoded as above, then escaped for XML and HTML text and attribute
// values; the characters XML 1.0 cannot hold (C0 controls but tab, line feed
// and carriage return; U+FFFE, U+FFFF) are left out.
std::string XmlText(const std::string& bytes);
