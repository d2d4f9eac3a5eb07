// What a host program needs from the operating system.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace kalvor {

// The plug-in's file name on this platform (kalvor.so, kalvor.dll).
extern const char kPluginFileName[];

// A loaded shared library, or null; on failure error says why.
void* OpenLibrary(const char* path, std::string* error);
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);

bool StdinIsTerminal();

// The folder of the running program, with no separator at its end; empty
// when the system cannot tell.
std::string ProgramFolder();

// Runs write with the signal for a file beyond the size limit held, for
// this thread only, so that such a write fails with an error instead of
// ending the host; a signal it raised is discarded. Where there is no such
// signal, just runs write.
void WithFileSizeSignalHeld(const std::function<void()>& write);

// How a text to show is encoded: as the plug-in writes its own texts
// (Windows-1251), or as the host's own (the system's: UTF-8 on Linux, the
// ANSI code page on Windows).
enum class TextEncoding { kCp1251, kHost };

// Writes text to stream so that it reads right where the stream goes. On
// Linux that is UTF-8. On Windows a console gets it as UTF-16
// (WriteConsoleW), anything else in the console's output code page, or in
// the ANSI code page when the process has no console. A file beyond the size
// limit loses the text, and nothing else.
void PrintText(std::FILE* stream, const std::string& text, TextEncoding encoding);

}  // namespace kalvor
