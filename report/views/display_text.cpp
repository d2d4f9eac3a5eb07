/*
 * Makes arbitrary bytes fit for display. Both functions first decode to UTF-8; XmlText then
 * replaces or drops single code points, while TerminalText escapes control characters and keeps
 * them visible.
 */
#include "report/views/display_text.h"

#include <algorithm>

#include "text/terminal_text.h"
#include "text/utf8.h"

namespace kalvor {

std::string XmlText(const std::string& bytes) {
  const std::string text = DecodeUtf8OrCp1251(bytes);
  std::string out;
  out.reserve(text.size());
  char32_t codePoint;
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8SequenceAt(text, at, &codePoint);
    switch (codePoint) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        const bool allowed =
            codePoint >= 0x20 || codePoint == '\t' || codePoint == '\n' || codePoint == '\r';
        // Copies the whole encoded sequence, so characters of several bytes pass through
        // unchanged.
        if (allowed && codePoint != 0xFFFE && codePoint != 0xFFFF) out.append(text, at, length);
    }
    at += length;
  }
  return out;
}

std::string TerminalText(const std::string& bytes) {
  const std::string text = DecodeUtf8OrCp1251(bytes);
  std::string shown;
  // Piece by piece between NULs, which end the escaping function's input.
  for (size_t start = 0; start <= text.size();) {
    // For "a", NUL, "b" the pieces are "a" and "b" with \x00 put between them. Without a further
    // NUL, find returns npos and min turns that into the end of the text.
    const size_t end = std::min(text.find('\0', start), text.size());
    const std::string piece = text.substr(start, end - start);
    std::string escaped(piece.size() * 4 + 1, '\0');  // \xHH at most per byte
    // The extra byte leaves room for the terminator; resize then trims the buffer to the length
    // returned.
    escaped.resize(EscapeControls(piece.c_str(), &escaped[0], escaped.size()));
    shown += escaped + (end < text.size() ? "\\x00" : "");
    start = end + 1;
  }
  return shown;
}

}  // namespace kalvor
