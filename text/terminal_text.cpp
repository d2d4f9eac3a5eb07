#include "text/terminal_text.h"

namespace kalvor {

namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The lead and continuation bytes of a C1 control in UTF-8.
bool IsC1Control(unsigned char lead, unsigned char next) {
  return lead == 0xC2 && next >= 0x80 && next <= 0x9F;
}

// Appends the byte as \xHH.
void AppendEscaped(unsigned char byte, char* piece, size_t* length) {
  const char kDigits[] = "0123456789abcdef";
  piece[(*length)++] = '\\';
  piece[(*length)++] = 'x';
  piece[(*length)++] = kDigits[byte >> 4];
  piece[(*length)++] = kDigits[byte & 0xF];
}

}  // namespace

size_t EscapeControls(const char* text, char* out, size_t size) {
  size_t length = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != '\0') {
    // One piece: a plain byte, or the escapes of one control character.
    char piece[8];
    size_t pieceLength = 0;
    if (IsC1Control(p[0], p[1])) {
      AppendEscaped(*p++, piece, &pieceLength);
      AppendEscaped(*p++, piece, &pieceLength);
    } else if (IsControl(*p)) {
      AppendEscaped(*p++, piece, &pieceLength);
    } else {
      piece[pieceLength++] = static_cast<char>(*p++);
    }
    if (length + pieceLength >= size) break;
    for (size_t i = 0; i < pieceLength; ++i) out[length++] = piece[i];
  }
  if (size > 0) out[length] = '\0';
  return length;
}

}  // namespace kalvor
