// Plain text within a width of columns.
#pragma once

#include <cstddef>
#include <string>

namespace kalvor {

// Characters of UTF-8 text (code points, not bytes).
size_t TextWidth(const std::string& text);
// The byte offset in text after its first count characters (its size when
// it has fewer).
size_t AfterCharacters(const std::string& text, size_t count);
// text cut to at most width characters, its end marked with "~" when cut.
std::string Fit(const std::string& text, size_t width);
// text broken at spaces into lines of at most width characters, each after
// the first indented by indent spaces. A word longer than a line is cut, or
// with breakLongWords (for paths in messages) begun on the line it follows
// and carried on to the next lines.
std::string Wrap(const std::string& text, size_t width, size_t indent, bool breakLongWords = false);

}  // namespace kalvor
