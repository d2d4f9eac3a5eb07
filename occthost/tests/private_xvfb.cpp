/*
 * Runs an Xvfb child process for the length of the tests. SetUp forks it, reads the display number
 * it writes to a pipe and, with GLX, points DISPLAY at it; TearDown stops and reaps it. Resetting
 * the pid to -1 lets the destructor call TearDown again without effect.
 */
#include "private_xvfb.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kalvor {

void CPrivateXvfb::SetUp() {
  // Xvfb picks a free display number and writes it to the pipe.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  m_pid = fork();
  if (m_pid == 0) {
    close(ready[0]);
    const std::string fd = std::to_string(ready[1]);
    std::vector<const char*> args = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                                     "1280x1024x24", "-nolisten",  "tcp",      "-noreset"};
    if (!m_withGlx) args.insert(args.end(), {"-extension", "GLX"});
    args.push_back(nullptr);
    execvp("Xvfb", const_cast<char* const*>(args.data()));
    _exit(127);
  }
  // The parent's copy of the write end has to go: if Xvfb exits early, the read then sees end of
  // file instead of waiting out the 20 seconds.
  close(ready[1]);
  pollfd wait = {ready[0], POLLIN, 0};
  std::string number;
  char c;
  while (poll(&wait, 1, 20000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start (is the xvfb package installed?)";
  m_display = ":" + number;
  if (m_withGlx) setenv("DISPLAY", m_display.c_str(), 1);
}

void CPrivateXvfb::TearDown() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  waitpid(m_pid, nullptr, 0);
  m_pid = -1;
}

// Registered before main runs the tests.
static ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new CPrivateXvfb);

}  // namespace kalvor
