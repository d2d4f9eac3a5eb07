#include "files/ini_file.h"

#include <cstring>
#include <new>

#include "files/settings.h"
#include "platform/platform.h"

namespace kalvor {

void BuildSettingsPath(const char* directory, const char* name, char* path, size_t size) {
  const size_t length = std::strlen(directory);
  const size_t nameLength = std::strlen(name);
  if (length > 0 && length + 1 + nameLength < size) {
    std::memcpy(path, directory, length);
    path[length] = kPathSeparator;
    std::memcpy(path + length + 1, name, nameLength + 1);
  } else {
    // The same file, named from the current directory, where the full path
    // cannot be held: the platform's lookup reads it wherever the file
    // check could open it.
    FormatText(path, static_cast<int>(size), ".%c%s", kPathSeparator, name);
  }
}

CIniFile::CIniFile() : m_opened(false), m_path() {}

CIniFile::~CIniFile() {}

bool CIniFile::Open(const char* name) {
  if (!CanUseSettingsFile(name)) return false;

  const unsigned needed = CurrentDirectory(nullptr, 0);
  char* directory = new (std::nothrow) char[needed + 1]();
  if (directory == nullptr) return false;
  CurrentDirectory(directory, needed);
  BuildSettingsPath(directory, name, m_path, sizeof m_path);
  delete[] directory;
  // The directory's name may hold characters the platform's narrow text
  // cannot: then the full path names no file, and the name relative to the
  // current directory is the one that reaches it.
  FileFacts facts;
  if (!ReadFileFacts(m_path, &facts)) BuildSettingsPath("", name, m_path, sizeof m_path);
  m_opened = true;
  return true;
}

bool CIniFile::GetString(const char* section, const char* key, char* out, int size) {
  if (!m_opened) return false;
  return ReadSettingsString(m_path, section, key, out, size) != 0;
}

}  // namespace kalvor
