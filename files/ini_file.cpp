#include "files/ini_file.h"

#include <cstring>

#include "platform/platform.h"

CIniFile::CIniFile() : m_opened(false), m_path() {}

CIniFile::~CIniFile() {}

bool CIniFile::Open(const char* name) {
  if (!CanUseSettingsFile(name)) return false;

  const unsigned needed = CurrentDirectory(nullptr, 0);
  char* directory = new char[needed + 1]();
  CurrentDirectory(directory, needed);
  const size_t length = std::strlen(directory);
  const size_t name_length = std::strlen(name);
  if (needed != 0 && length + 1 + name_length < sizeof m_path) {
    std::memcpy(m_path, directory, length);
    m_path[length] = kPathSeparator;
    std::memcpy(m_path + length + 1, name, name_length + 1);
  } else {
    // The full path does not fit: the same file, named from the current
    // directory, keeps the settings working.
    m_path[0] = '.';
    m_path[1] = kPathSeparator;
    std::strncpy(m_path + 2, name, sizeof m_path - 3);
    m_path[sizeof m_path - 1] = '\0';
  }
  delete[] directory;
  m_opened = true;
  return true;
}

bool CIniFile::GetString(const char* section, const char* key, char* out, int size) {
  if (!m_opened) return false;
  return ReadProfileString(m_path, section, key, out, size) != 0;
}
