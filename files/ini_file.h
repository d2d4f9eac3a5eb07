// The optional settings file "Kalvor.ini" in the current directory.
#pragma once

class CIniFile {
 public:
  CIniFile();
  virtual ~CIniFile();

  // True when the file, named relative to the current directory, exists and
  // can be opened for reading and writing while others may only read it.
  // It then fixes the full path that GetString reads.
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
