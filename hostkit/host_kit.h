// What both host programs share: running the plug-in as the CAD host does,
// answering the file box, and the trace of host calls.
#pragma once

#include <cstdio>
#include <string>

// Loads the plug-in, calls its start-up entry once, then asks when it may be
// unloaded: 3 keeps it loaded until the host ends, anything else unloads it
// at once. Returns the host's exit code: 0, or 3 when it cannot be loaded.
int RunPlugin(const char* path, std::FILE* trace);

// The file box's answer: the one given on the command line when answered,
// else asked at a prompt when standard input is a terminal, else none.
// Answers longer than the 254 bytes the caller's buffer holds count as none.
struct FileBoxAnswer {
  bool answered = false;
  std::string path;
};
std::string AnswerFileBox(const FileBoxAnswer& answer, const char* prompt, const char* title);
const size_t kMaxFileName = 254;

// Appends one line to the trace, when there is one.
void TraceLine(std::FILE* trace, const char* format, ...)
#if defined(__GNUC__) && !defined(__MINGW32__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// A monotonic clock in microseconds, for what a call really spent.
long long NowUs();

// Text as it travels in a trace: the bytes as given in quotes, or null.
std::string Quoted(const char* text);
