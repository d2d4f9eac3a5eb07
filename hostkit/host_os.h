// What a host program needs from the operating system.
#pragma once

#include <string>

// A loaded shared library, or null; on failure error says why.
void* OpenLibrary(const char* path, std::string* error);
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);

bool StdinIsTerminal();
