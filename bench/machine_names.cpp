/*
 * Finds values in texts of key and value lines by scanning them line by line, and replaces the
 * platform's names only with values that are not empty.
 */
#include "bench/machine_names.h"

#include <cstring>

namespace kalvor {

void LineValue(const char* text, const char* key, char separator, char* out, size_t size) {
  out[0] = '\0';
  const size_t keyLength = std::strlen(key);
  for (const char* line = text; *line != '\0';) {
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) end = line + std::strlen(line);
    if (std::strncmp(line, key, keyLength) == 0) {
      const char* value = line + keyLength;
      while (value < end && (*value == ' ' || *value == '\t')) ++value;
      // A longer key that merely starts with this one fails here, and the scan goes on with the
      // next line.
      if (value < end && *value == separator) {
        ++value;
        while (value < end && (*value == ' ' || *value == '\t' || *value == '"')) ++value;
        const char* last = end;
        while (last > value && (last[-1] == '"' || last[-1] == ' ' || last[-1] == '\r')) --last;
        size_t length = static_cast<size_t>(last - value);
        // Cuts a long value to leave room for the NUL; size must be at least 1.
        if (length >= size) length = size - 1;
        std::memcpy(out, value, length);
        out[length] = '\0';
        return;
      }
    }
    // A last line without a line feed ends at the NUL, which must not be stepped over.
    line = *end == '\0' ? end : end + 1;
  }
}

void NameMachine(MachineFacts* facts) {
  char name[sizeof facts->system];
  LineValue(facts->releaseText, "PRETTY_NAME", '=', name, sizeof name);
  if (name[0] != '\0') std::memcpy(facts->system, name, sizeof name);
  char model[sizeof facts->processor];
  LineValue(facts->processorText, "model name", ':', model, sizeof model);
  if (model[0] != '\0') std::memcpy(facts->processor, model, sizeof model);
}

}  // namespace kalvor
