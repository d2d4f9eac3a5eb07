// What both host programs share: their command line, running the plug-in
// as the CAD host does, answering the file box, the trace of host calls and
// the record of the calls that failed.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// The file box's answer: the one given on the command line when answered,
// else asked at a prompt when standard input is a terminal, else none.
// The caller's buffer holds 254 bytes: a longer answer at the prompt is
// refused and asked again; at its end of input the answer is none.
struct FileBoxAnswer {
  bool answered = false;
  std::string path;
};
std::string AnswerFileBox(const FileBoxAnswer& answer, const char* prompt, const char* title);
const size_t kMaxFileName = 254;

// The prompt of the file box: title and prompt (Windows-1251) on out, then
// lines from in until one fits the buffer. Empty at the end of in.
std::string AskFileName(std::FILE* in, std::FILE* out, const char* prompt, const char* title);

// The host calls that reported a failure, in the order of their first.
class CFailedCalls {
 public:
  // Notes that call returned code, with the host's text for it, if any.
  void Note(const char* call, int code, const std::string& text = std::string());
  bool Any() const { return !m_calls.empty(); }
  // One line per call and code on stream, each prefixed with program.
  void Report(const char* program, std::FILE* stream) const;

 private:
  struct Failure {
    std::string call;
    int code;
    std::string text;
    int times;
  };
  std::vector<Failure> m_calls;
};

// A host program: its name and help, where the shared options go, and its
// own options.
struct HostProgram {
  const char* name;
  // --help: what the program does, before the options, and what follows them.
  std::string description;
  std::string footer;
  FileBoxAnswer* fileBox;
  std::FILE** trace;
  CFailedCalls* failedCalls;
  // Adds the host's own options to its command line; a callback of an
  // option throws CLI::ValidationError for a wrong value.
  std::function<void(CLI::App& app)> addOwnOptions;
};

// Reads the command line (--help, --version, --file PATH, --cancel, --trace
// FILE, the host's own options and the plug-in's path), then loads the
// plug-in, calls its start-up entry once and asks when it may be unloaded:
// 3 keeps it loaded until the host ends, anything else unloads it at once.
// Returns the exit code: 0; 1 when a host call reported a failure (each
// named on standard error after the run); 2 for a wrong command line; 3
// when the plug-in cannot be loaded.
int RunHostProgram(int argc, char** argv, const HostProgram& program);

// A decimal integer that is the whole of text and fits an int.
bool ParseWholeInt(const std::string& text, int* value);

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
