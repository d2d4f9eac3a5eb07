// Text of labels, paths and records, which can hold any bytes, for a
// terminal, CSV, XML and HTML.
#pragma once

#include <string>

namespace kalvor {

// Decoded as text of unknown encoding (DecodeUtf8OrCp1251), then escaped for XML and HTML
// text and attribute values; the characters XML 1.0 cannot hold (C0 controls but tab, line feed and
// carriage return; U+FFFE, U+FFFF) are left out.
std::string XmlText(const std::string& bytes);

// Decoded the same way, with every control character (NULs too) as \xHH
// (EscapeControls), so that the text can neither break a line or a table
// nor start a terminal's escape sequence.
std::string TerminalText(const std::string& bytes);

}  // namespace kalvor
