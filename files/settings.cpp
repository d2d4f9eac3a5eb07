#include "files/settings.h"

#include <new>

#include "files/profile_file.h"
#include "platform/platform.h"

namespace kalvor {

int ReadSettingsString(const char* name, const char* section, const char* key, char* out,
                       int size) {
  if (size <= 0) return 0;
  out[0] = '\0';
  FileFacts facts;
  if (!ReadFileFacts(name, &facts)) return 0;
  // The system's lookup reads the whole file: it serves only a file within
  // the read limit.
  if (facts.size <= kProfileReadLimit) {
    const int copied = SystemProfileString(name, section, key, out, size);
    if (copied >= 0) return copied;
  }
  // One byte past the limit tells whether the file goes on.
  char* bytes = new (std::nothrow) char[kProfileReadLimit + 1];
  if (bytes == nullptr) return 0;
  const long count = ReadFileStart(name, bytes, kProfileReadLimit + 1);
  const int copied =
      count < 0 ? 0 : LookupProfileFile(bytes, static_cast<size_t>(count), section, key, out, size);
  delete[] bytes;
  return copied;
}

}  // namespace kalvor
