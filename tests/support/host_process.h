// Runs the stand-in host with the built plug-in, as a user would start it.
#pragma once

#include <string>
#include <vector>

namespace kalvor {

struct HostRun {
  int exitCode = -1;
  std::string out;                 // standard output
  std::string err;                 // standard error
  std::vector<std::string> trace;  // one line per host call
};

struct HostOptions {
  std::vector<std::string> args;  // before the plug-in's path
  // The args are the whole command line: no trace, no plug-in added.
  bool bare = false;
  // Limits the host's address space, in bytes; 0 for none. POSIX only.
  unsigned long long addressSpaceLimit = 0;
  // Limits the size of every file the host writes, in bytes; 0 for none.
  // POSIX only.
  unsigned long long fileSizeLimit = 0;
  // NAME=VALUE settings added to the host's environment. POSIX only.
  std::vector<std::string> environment;
  // A standard stream (1 or 2) that is a pipe whose reader has gone; -1
  // for none. POSIX only.
  int brokenPipeStream = -1;
};

// The built plug-in's path, as the host is given it.
std::string BuiltPlugin();

// Runs the host program with the plug-in in dir, standard input empty, and
// waits for it.
HostRun RunHost(const std::string& host, const std::string& dir, const HostOptions& options);
// The same with the stand-in host.
HostRun RunStandin(const std::string& dir, const HostOptions& options);

#if !defined(_WIN32)
// A host whose completion message stays open until Release; on a terminal
// the message waits for a line on standard input.
class CHeldHost {
 public:
  CHeldHost(const std::string& dir, const HostOptions& options);
  ~CHeldHost();
  // Waits until the message is on screen; false after a few seconds without.
  bool WaitForMessage();
  // Closes the message and waits for the host to end.
  HostRun Release();

 private:
  std::string m_dir;
  int m_pid;
  int m_stdin;
};
#endif

}  // namespace kalvor
