// Windows wide-character text for the programs: one conversion each way,
// and the system's words for an error code. Windows only.
#pragma once

#include <string>

namespace kalvor {

// Code page numbers of the conversions.
constexpr unsigned kCodePageAnsi = 0;  // the system's ANSI code page
constexpr unsigned kCodePageUtf8 = 65001;

// Text in the code page as wide characters; empty for empty text.
std::wstring WideText(const std::string& text, unsigned codePage);

// wide[0, size) as UTF-8; empty for size 0 or below.
std::string Utf8Text(const wchar_t* wide, int size);

// The system's words for an error code in UTF-8, without the line end they
// end with; "system error N" where the system has none.
std::string SystemErrorText(unsigned long code);

}  // namespace kalvor
