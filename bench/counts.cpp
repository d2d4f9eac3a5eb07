/*
 * Reads iteration counts from the settings file over the values that the caller has already put in
 * the struct.
 */
#include "bench/counts.h"

#include <climits>
#include <cstdlib>

#include "files/ini_file.h"

namespace kalvor {

int ParseCount(const char* value) {
  // strtoll saturates by itself, so 99999999999999999999 also ends as INT_MAX.
  const long long parsed = std::strtoll(value, nullptr, 10);
  if (parsed > INT_MAX) return INT_MAX;
  if (parsed < INT_MIN) return INT_MIN;
  return static_cast<int>(parsed);
}

bool ReadCounts(CIniFile& settings, BenchmarkCounts* counts) {
  if (!settings.Open("Kalvor.ini")) return false;
  struct Setting {
    const char* key;
    int* count;
  };
  const Setting settingsRead[] = {{"RotateEdge", &counts->RotateEdge},
                                  {"RotateSolid", &counts->RotateSolid},
                                  {"Render", &counts->Render}};
  // Room for 24 characters: longer values are cut before they are converted.
  char value[25];
  for (const Setting& setting : settingsRead) {
    // Only a key that is found replaces its count; one whose text has no digits sets it to 0.
    if (settings.GetString("Options", setting.key, value, sizeof value)) {
      *setting.count = ParseCount(value);
    }
  }
  return true;
}

}  // namespace kalvor
