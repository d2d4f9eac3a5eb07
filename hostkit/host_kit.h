// What both host programs share: their command line, running the plug-in
// as the CAD host does, answering the file box, and the trace of host calls.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// The file box's answer: the one given on the command line when answered,
// else asked at a prompt when standard input is a terminal, else none.
// Answers longer than the 254 bytes the caller's buffer holds count as none.
struct FileBoxAnswer {
  bool answered = false;
  std::string path;
};
std::string AnswerFileBox(const FileBoxAnswer& answer, const char* prompt, const char* title);
const size_t kMaxFileName = 254;

// A host program: its name and help, where the shared options go, and its
// own options, each with one value.
struct HostProgram {
  const char* name;
  const char* usage;
  FileBoxAnswer* fileBox;
  std::FILE** trace;
  // Takes option with its value: false when it is none of the host's, else
  // true with error set when the value is wrong.
  std::function<bool(const std::string& option, const std::string& value, std::string* error)>
      ownOption;
};

// Reads the command line (--help, --file PATH, --cancel, --trace FILE, the
// host's own options and the plug-in's path), then loads the plug-in, calls
// its start-up entry once and asks when it may be unloaded: 3 keeps it
// loaded until the host ends, anything else unloads it at once. Returns the
// exit code: 0, 2 for a wrong command line, 3 when the plug-in cannot be
// loaded.
int RunHostProgram(int argc, char** argv, const HostProgram& program);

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
