// What a program of ours prints and the files it names, in UTF-8 inside.
//
// Every program keeps its text in UTF-8 and goes through these calls for its
// command line, its standard output and error, and the files it opens by
// name. On Linux the bytes pass as they are. On Windows the command line is
// taken as UTF-16 and turned into UTF-8, a console gets its text as UTF-16
// characters whatever its code page, a stream redirected to a file or pipe
// gets UTF-8, and files are opened by their UTF-16 names, so that names
// outside the ANSI code page work.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kalvor {

// The program's arguments after its name, in UTF-8. On Windows they come
// from the UTF-16 command line and argv is not used; on Linux they are argv's
// bytes.
std::vector<std::string> ProgramArguments(int argc, char** argv);

enum class ConsoleStream { kOutput, kError };

// Writes UTF-8 text to standard output or error, unbuffered: to a Windows
// console as UTF-16 (WriteConsoleW), anywhere else as its bytes. False when
// not all of it could be written (a closed or full stream).
bool WriteText(ConsoleStream stream, const std::string& utf8);

// Whether the stream is a terminal (Linux) or a console (Windows).
bool IsConsole(ConsoleStream stream);

// Opens the file of a UTF-8 name as std::fopen does. On failure returns null
// and sets *reason to the system's words for it (strerror, FormatMessage),
// followed, when another program holds the file, by a hint to close it.
std::FILE* OpenFile(const std::string& path, const char* mode, std::string* reason);

enum class FileKind {
  kRegular,
  kFolder,
  kDevice,  // a character or block device: /dev/zero, NUL
  kOther,   // FIFOs, pipes and sockets, read as they come
};

// The kind of an open file; kOther when the system cannot say.
FileKind KindOf(std::FILE* file);

// Opens the file of a UTF-8 name for reading in binary, as OpenFile(path,
// "rb") does but without waiting for a FIFO's writer, and sets *kind to what
// was opened, so that the caller can refuse what is not a file before it
// reads a byte (a FIFO could block it, a device never end).
std::FILE* OpenToRead(const std::string& path, FileKind* kind, std::string* reason);

// Whether standard output writes to the file at path, as the same device
// and inode (Windows: volume and file index), links followed. False when
// either cannot be examined, as for a console or a missing file.
bool IsStandardOutput(const std::string& path);

// Whether the program is the only one on its console, as when Windows made
// the console for it because it was started from a file manager; such a
// console closes when the program ends. Always false on Linux.
bool AloneOnConsole();

}  // namespace kalvor
