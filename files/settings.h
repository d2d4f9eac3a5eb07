// Reading a value from a settings file: which lookup serves it, and how
// much of the file it reads.
#pragma once

namespace kalvor {

// Looks the key up in the section of the named settings file and copies
// its value, at most size - 1 bytes and a NUL, into out. Returns the number
// of bytes copied; 0 when the key is missing, empty or the file unreadable.
// The system's lookup serves where there is one that can name the file and
// the file lies within the read limit; otherwise the plug-in's own reads
// the file's first bytes (LookupProfileFile). Either works wherever the
// platform can open the file, in bounded time and memory.
int ReadSettingsString(const char* name, const char* section, const char* key, char* out, int size);

}  // namespace kalvor
