// Settings files are outside input: the lookup must stay inside its buffers
// whatever the bytes, in any encoding it reads, and always hand back a
// terminated value that fits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the output size, 0 to 63; the rest is the file.
  const int outSize = data[0] % 64;
  const char* file = reinterpret_cast<const char*>(data + 1);
  const size_t fileSize = size - 1;
  // Exactly the bytes the file has, so that any read past them is caught.
  std::vector<char> copy(file, file + fileSize);
  for (const char* key : {"RotateEdge", "Render", ""}) {
    std::vector<char> out(static_cast<size_t>(outSize) + 1, '\x7f');
    const int copied =
        kalvor::LookupProfileFile(copy.data(), copy.size(), "Options", key, out.data(), outSize);
    if (outSize == 0) {
      if (copied != 0 || out[0] != '\x7f') std::abort();
      continue;
    }
    if (copied < 0 || copied > outSize - 1) std::abort();
    if (out[static_cast<size_t>(copied)] != '\0') std::abort();
    if (std::memchr(out.data(), '\0', static_cast<size_t>(copied)) != nullptr) std::abort();
    if (out[static_cast<size_t>(outSize)] != '\x7f') std::abort();
  }
  return 0;
}
