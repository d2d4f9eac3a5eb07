// The optional settings file "Kalvor.ini" in the current directory.
#pragma once

#include <cstddef>

namespace kalvor {

// The full path of the named file in directory, joined by one separator even
// when directory ends with one. When it would not fit in size bytes the
// path names the file from the current directory instead, which the
// platform's lookup reads all the same.
void BuildSettingsPath(const char* directory, const char* name, char* path, size_t size);

class CIniFile {
 public:
  CIniFile();
  virtual ~CIniFile();

  // True when the file, named relative to the current directory, exists and
  // can be opened for reading and writing while others may only read it.
  // It then fixes the full path that GetString reads. False also when the
  // memory for the current directory's name cannot be had.
  bool Open(const char* name);

  // Copies the value of key in section into out, at most size - 1 bytes and
  // a NUL. True when a value of at least one byte was found; false, with out
  // untouched, when the file was not found.
  bool GetString(const char* section, const char* key, char* out, int size);

 private:
  CIniFile(const CIniFile&) = delete;
  CIniFile& operator=(const CIniFile&) = delete;

  bool m_opened;
  char m_path[255];
};

}  // namespace kalvor
