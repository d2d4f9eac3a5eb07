// What both host programs share: their command line, running the plug-in
// as the CAD host does, answering the file box and showing the status line.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "hostkit/call_record.h"
#include "hostkit/host_os.h"

namespace CLI {
class App;
}

namespace kalvor {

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

// The prompt of the file box: title and prompt (Windows-1251) shown in
// UTF-8 through show, then lines from in until one fits the buffer. Empty
// at the end of in.
std::string AskFileName(std::FILE* in, const std::function<void(const std::string&)>& show,
                        const char* prompt, const char* title);

// The host's status line: "[status] message" on standard output, the
// message in the host's encoding with its control characters escaped.
void ShowStatus(const char* message);

// A host program: its name and help, where the shared options go, and its
// own options.
struct HostProgram {
  const char* name;
  // --help: what the program does, before the options, and what follows them.
  std::string description;
  std::string footer;
  FileBoxAnswer* fileBox;
  CCallRecord* calls;
  // Adds the host's own options to its command line; a callback of an
  // option throws CLI::ValidationError for a wrong value. The callbacks only
  // note values: nothing is made before the whole command line is checked.
  std::function<void(CLI::App& app)> addOwnOptions;
  // Run once the whole command line is checked, before anything else is
  // made: makes what the options ask for. Returns "" or what went wrong,
  // which is a wrong command line. May be empty.
  std::function<std::string()> prepare;
};

// Reads the command line (--help, --version, --file PATH, --cancel, --trace
// FILE, the host's own options and the plug-in's path, by default the
// installed plug-in: see DefaultPlugin), then loads the plug-in, calls its
// start-up entry once and asks when it may be unloaded: 3 keeps it loaded
// until the host ends, anything else unloads it at once. The trace is
// written after the run. Returns the exit code: 0; 1 when a host call
// reported a failure or an output of the host was lost (each named on
// standard error after the run); 2 for a wrong command line; 3 when the
// plug-in cannot be loaded.
int RunHostProgram(int argc, char** argv, const HostProgram& program);

// The plug-in a host loads when given none: where the packages install it
// beside the program's folder, else where the build writes it, found from
// the program's own folder. When neither is there, the installed place.
// In UTF-8 on Windows, whatever the folder's characters.
std::string DefaultPlugin();

// The file box's answer on the command line (--file PATH, --file=PATH) in
// UTF-8 when argv cannot hold it, so that the host would pass another name
// than the one given; empty otherwise.
std::string UnheldFileBoxAnswer(const std::vector<GivenArgument>& arguments);

// A decimal integer that is the whole of text and fits an int.
bool ParseWholeInt(const std::string& text, int* value);

}  // namespace kalvor
