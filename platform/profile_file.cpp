/*
 * Looks up one key of a profile file held in memory or pulled in through a reader callback. The
 * reading entry point gathers the bytes up to one past the limit and hands them to the in-memory
 * one, which clamps them. That one tells the encoding by the first two bytes: UTF-16 of either
 * byte order is converted to UTF-8 first, anything else goes to the lookup as it stands. Both
 * empty the output before working, so a failed allocation looks like a missing value.
 */
#include "platform/profile_file.h"

#include <new>

#include "platform/profile_lookup.h"

namespace {

char16_t Unit(const unsigned char* p, bool bigEndian) {
  return static_cast<char16_t>(bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}

void AppendUtf8(char32_t cp, char* out, size_t* length) {
  if (cp < 0x80) {
    out[(*length)++] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    out[(*length)++] = static_cast<char>(0xC0 | (cp >> 6));
    out[(*length)++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out[(*length)++] = static_cast<char>(0xE0 | (cp >> 12));
    out[(*length)++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[(*length)++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out[(*length)++] = static_cast<char>(0xF0 | (cp >> 18));
    out[(*length)++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[(*length)++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[(*length)++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 text after its mark as UTF-8, into out with room for 3 bytes per
// unit; a lone surrogate becomes U+FFFD and an odd last byte is dropped.
size_t Utf16ToUtf8(const char* data, size_t size, bool bigEndian, char* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  const size_t units = size / 2;
  size_t length = 0;
  for (size_t i = 0; i < units; ++i) {
    const char16_t unit = Unit(p + 2 * i, bigEndian);
    char32_t cp = unit;
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      const char16_t next = i + 1 < units ? Unit(p + 2 * (i + 1), bigEndian) : 0;
      if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
        // low half is then skipped, or it would be taken for a lone surrogate.
        cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      } else {
        cp = 0xFFFD;
      }
    }
    AppendUtf8(cp, out, &length);
  }
  return length;
}

// The length of the text up to its last line break: a line cut at the read
// limit is not searched.
size_t WholeLines(const char* text, size_t size) {
  while (size > 0 && text[size - 1] != '\r' && text[size - 1] != '\n') --size;
  // Without a line break this is 0, so a cut text that is one long line is not searched at all.
  return size;
}

}  // namespace

int LookupProfileFile(const char* data, size_t size, const char* section, const char* key,
                      char* out, int out_size) {
  if (out_size <= 0) return 0;
  out[0] = '\0';
  // Taken before the clamp below, which would hide that the data was longer.
  const bool cut = size > kProfileReadLimit;
  if (cut) size = kProfileReadLimit;
  const bool little = size >= 2 && data[0] == '\xff' && data[1] == '\xfe';
  const bool big = size >= 2 && data[0] == '\xfe' && data[1] == '\xff';
  if (!little && !big) {
    return LookupProfileString(data, cut ? WholeLines(data, size) : size, section, key, out,
                               out_size);
  }
  // Three bytes per unit are enough: a surrogate pair needs 4 bytes but brings room for 6.
  char* text = new (std::nothrow) char[(size - 2) / 2 * 3 + 1];
  if (text == nullptr) return 0;
  size_t length = Utf16ToUtf8(data + 2, size - 2, big, text);
  if (cut) length = WholeLines(text, length);
  const int copied = LookupProfileString(text, length, section, key, out, out_size);
  delete[] text;
  return copied;
}

int ReadProfileFile(ProfileReader read, void* source, const char* section, const char* key,
                    char* out, int out_size) {
  if (out_size <= 0) return 0;
  out[0] = '\0';
  // One byte past the limit tells whether the file goes on.
  char* bytes = new (std::nothrow) char[kProfileReadLimit + 1];
  if (bytes == nullptr) return 0;
  size_t count = 0;
  while (count <= kProfileReadLimit) {
    // A reader may return less than asked, so reading goes on until it returns 0 or the buffer is
    // full.
    const size_t n = read(source, bytes + count, kProfileReadLimit + 1 - count);
    if (n == 0) break;
    count += n;
  }
  const int copied = LookupProfileFile(bytes, count, section, key, out, out_size);
  delete[] bytes;
  return copied;
}
