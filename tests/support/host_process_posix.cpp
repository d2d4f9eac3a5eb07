/*
 * Runs a host program as a child process whose output goes to files in the run's folder, and reads
 * these back once it has ended. Start forks and sets up the child, Wait collects the exit code and
 * the files; RunHost does both at once, while CHeldHost holds a pipe to the child's standard input
 * between the two. Both steps find the files through dir, so a folder serves one running host at a
 * time.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/host_process.h"
#include "support/temp_dir.h"

namespace kalvor {

namespace {

std::string OutputFile(const std::string& dir, const char* name) {
  return dir + "/host-" + name + ".txt";
}

// Starts the host; its standard input comes from stdinFd.
int Start(const std::string& host, const std::string& dir, const HostOptions& options,
          int stdinFd) {
  std::vector<std::string> args = {host};
  if (!options.bare) args.insert(args.end(), {"--trace", OutputFile(dir, "trace")});
  args.insert(args.end(), options.args.begin(), options.args.end());
  if (!options.bare) args.push_back(KALVOR_PLUGIN);
  // Without this, Wait would take the trace of an earlier run in the folder for this one's if the
  // host wrote none.
  std::remove(OutputFile(dir, "trace").c_str());
  const int pid = fork();
  // The parent leaves here, with -1 if fork failed; all that follows runs in the child.
  if (pid != 0) return pid;
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  const int out = open(OutputFile(dir, "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(OutputFile(dir, "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The files are opened before chdir, since a relative dir would no longer lead to them after it.
  // _exit keeps the child from running the test program's exit handlers.
  if (chdir(dir.c_str()) != 0 || out < 0 || err < 0) _exit(126);
  dup2(stdinFd, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  int pipeFds[2];
  // Must follow the dup2 calls above, whose file it replaces. With the read end closed, a write
  // raises SIGPIPE or fails with EPIPE.
  if (options.brokenPipeStream >= 0 && pipe(pipeFds) == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], options.brokenPipeStream);
  }
  // The limits are set in the child, so they outlast execv but do not bind the test program.
  if (options.addressSpaceLimit != 0) {
    const rlimit limit = {options.addressSpaceLimit, options.addressSpaceLimit};
    setrlimit(RLIMIT_AS, &limit);
  }
  if (options.fileSizeLimit != 0) {
    const rlimit limit = {options.fileSizeLimit, options.fileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // putenv keeps the pointer it is given, hence a copy that is not freed.
  for (const std::string& setting : options.environment) putenv(strdup(setting.c_str()));
  execv(argv[0], argv.data());
  _exit(127);
}

HostRun Wait(const std::string& dir, int pid) {
  HostRun run;
  int status = 0;
  waitpid(pid, &status, 0);
  // A host ended by a signal gives 128 plus the signal's number, as in a shell: SIGKILL, 9, gives
  // 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFileBytes(OutputFile(dir, "out"));
  run.err = ReadFileBytes(OutputFile(dir, "err"));
  run.trace = TextLines(ReadFileBytes(OutputFile(dir, "trace")));
  return run;
}

}  // namespace

std::string BuiltPlugin() { return KALVOR_PLUGIN; }

HostRun RunHost(const std::string& host, const std::string& dir, const HostOptions& options) {
  const int devNull = open("/dev/null", O_RDONLY);
  const int pid = Start(host, dir, options, devNull);
  close(devNull);
  return Wait(dir, pid);
}

HostRun RunStandin(const std::string& dir, const HostOptions& options) {
  return RunHost(KALVOR_STANDIN, dir, options);
}

CHeldHost::CHeldHost(const std::string& dir, const HostOptions& options) : m_dir(dir) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) pipeFds[0] = pipeFds[1] = -1;
  m_pid = Start(KALVOR_STANDIN, dir, options, pipeFds[0]);
  close(pipeFds[0]);
  m_stdin = pipeFds[1];
}

CHeldHost::~CHeldHost() {
  // Release sets m_pid to -1, so a host already released is not waited for twice.
  if (m_pid > 0) Release();
}

bool CHeldHost::WaitForMessage() {
  // The message is on screen when the host has written its text.
  for (int i = 0; i < 500; ++i) {
    // 500 tries 10 ms apart make about five seconds.
    if (!ReadFileBytes(OutputFile(m_dir, "out")).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

HostRun CHeldHost::Release() {
  ssize_t ignored = write(m_stdin, "\n", 1);
  (void)ignored;
  close(m_stdin);
  const HostRun run = Wait(m_dir, m_pid);
  m_pid = -1;
  return run;
}

}  // namespace kalvor
