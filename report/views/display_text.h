// Text of labels and paths, which can hold any bytes, for XML and HTML.
#pragma once

#include <string>

namespace kalvor {

// Decoded as text of unknown encoding (DecodeUtf8OrCp1251), then escaped for XML and HTML
// text and attribute values; the characters XML 1.0 cannot hold (C0 controls but tab, line feed and
// carriage return; U+FFFE, U+FFFF) are left out.
std::string XmlText(const std::string& bytes);

}  // namespace kalvor
