/*
 * Runs a host program through CreateProcess with its standard streams redirected to files in the
 * run's folder, waits for it and returns its exit code with the files' contents. The arguments
 * travel as one command line, so each is quoted; the paths that come from the build are first
 * given backslashes.
 */
#include <windows.h>

#include "support/host_process.h"
#include "support/temp_dir.h"

namespace kalvor {

namespace {

// A path as the build gave it; under Wine a Unix path is reached via Z:.
std::string WindowsPath(std::string path) {
  // "/opt/p.dll" becomes "Z:\opt\p.dll".
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Keeps an argument with spaces in one piece and an empty one present. Nothing is escaped, so arg
// must not contain a quote or end in a backslash.
std::string Quote(const std::string& arg) { return "\"" + arg + "\""; }

HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
  // The TRUE makes the handle inheritable; the child can use it as a standard stream only with
  // this and the inherit flag of CreateProcessA together.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::string BuiltPlugin() { return WindowsPath(KALVOR_PLUGIN); }

// The address-space limit and the environment are POSIX-only: a 32-bit
// process cannot address an array that the limit is there to refuse.
HostRun RunHost(const std::string& host, const std::string& dir, const HostOptions& options) {
  const std::string trace = dir + "\\host-trace.txt";
  // A trace left from an earlier run would otherwise be read as this one's.
  DeleteFileA(trace.c_str());
  std::string command = Quote(WindowsPath(host));
  if (!options.bare) command += " --trace " + Quote(trace);
  for (const std::string& arg : options.args) command += " " + Quote(arg);
  if (!options.bare) command += " " + Quote(BuiltPlugin());

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = InheritableFile(dir + "\\host-out.txt", GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = InheritableFile(dir + "\\host-err.txt", GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process = {};
  HostRun run;
  // When the process cannot be started, exitCode keeps its initial -1 and the output files just
  // created are read back empty.
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(),
                     &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.exitCode = static_cast<int>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  run.out = ReadFileBytes(dir + "\\host-out.txt");
  run.err = ReadFileBytes(dir + "\\host-err.txt");
  run.trace = TextLines(ReadFileBytes(trace));
  return run;
}

HostRun RunStandin(const std::string& dir, const HostOptions& options) {
  return RunHost(KALVOR_STANDIN, dir, options);
}

}  // namespace kalvor
