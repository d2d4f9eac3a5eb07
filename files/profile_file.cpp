#include "files/profile_file.h"

#include <new>

#include "files/profile_lookup.h"
#include "text/utf16.h"

namespace kalvor {

namespace {

// The length of the text up to its last line break: a line cut at the read
// limit is not searched.
size_t WholeLines(const char* text, size_t size) {
  while (size > 0 && text[size - 1] != '\r' && text[size - 1] != '\n') --size;
  return size;
}

}  // namespace

int LookupProfileFile(const char* data, size_t size, const char* section, const char* key,
                      char* out, int out_size) {
  if (out_size <= 0) return 0;
  out[0] = '\0';
  const bool cut = size > kProfileReadLimit;
  if (cut) size = kProfileReadLimit;
  const bool little = size >= 2 && data[0] == '\xff' && data[1] == '\xfe';
  const bool big = size >= 2 && data[0] == '\xfe' && data[1] == '\xff';
  if (!little && !big) {
    return LookupProfileString(data, cut ? WholeLines(data, size) : size, section, key, out,
                               out_size);
  }
  char* text = new (std::nothrow) char[(size - 2) / 2 * 3 + 1];
  if (text == nullptr) return 0;
  size_t length = kalvor::Utf16ToUtf8(data + 2, size - 2, big, text);
  if (cut) length = WholeLines(text, length);
  const int copied = LookupProfileString(text, length, section, key, out, out_size);
  delete[] text;
  return copied;
}

}  // namespace kalvor
