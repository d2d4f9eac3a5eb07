// What a host program needs from the operating system.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console_text.h"

namespace kalvor {

// The plug-in's file name on this platform (kalvor.so, kalvor.dll).
extern const char kPluginFileName[];

// A loaded shared library, or null; on failure error says why, in UTF-8.
// The path is in UTF-8 on Windows, where it may hold any characters, and
// the system's bytes elsewhere.
void* OpenLibrary(const char* path, std::string* error);
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);

bool StdinIsTerminal();

// An argument of the command line as the user gave it, in UTF-8, and
// whether argv, the host's narrow text, holds it unchanged.
struct GivenArgument {
  std::string utf8;
  bool held;
};

// The arguments after the program's name. On Windows they come from the
// UTF-16 command line, and one with characters outside the ANSI code page is
// not held: argv has question marks or look-alikes in their place.
// Elsewhere argv holds the bytes as given.
std::vector<GivenArgument> GivenArguments(int argc, char** argv);

// The folder of the running program, with no separator at its end, in
// UTF-8 on Windows whatever its characters; empty when the system cannot
// tell.
std::string ProgramFolder();

// Runs write with the signal for a file beyond the size limit held, for
// this thread only, so that such a write fails with an error instead of
// ending the host; a signal it raised is discarded. Where there is no such
// signal, just runs write.
void WithFileSizeSignalHeld(const std::function<void()>& write);

// How a text to show is encoded: as the plug-in writes its own texts
// (Windows-1251), as the host's own (the system's: UTF-8 on Linux, the ANSI
// code page on Windows), or already in UTF-8.
enum class TextEncoding { kCp1251, kHost, kUtf8 };

// The text in UTF-8.
std::string ToUtf8(const std::string& text, TextEncoding encoding);

// Writes text to standard output or error through the console-text module:
// UTF-8, to a Windows console as its characters. On Windows a line ends in
// CR LF, as the plug-in's own lines on the same streams do. A file beyond
// the size limit loses the text, and nothing else.
void PrintText(ConsoleStream stream, const std::string& text, TextEncoding encoding);

}  // namespace kalvor
