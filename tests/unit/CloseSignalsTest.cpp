#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include "ui/posix/CloseSignals.h"

namespace {

// What a child process made of a signal sent to itself, with `ignored` ignored at its start as
// nohup leaves SIGHUP: 0 when the ignored signal stayed ignored and the others close.
int SignalsTakenInAChild(int ignored) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(ignored, SIG_IGN);
    ui::CloseSignals signals;
    ::kill(::getpid(), ignored);
    sigset_t pending;
    sigpending(&pending);
    if (signals.Take() || sigismember(&pending, ignored)) ::_exit(1);
    for (const int other : {SIGTERM, SIGINT, SIGHUP}) {
      if (other == ignored) continue;
      ::kill(::getpid(), other);
      if (!signals.Take()) ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(CloseSignals, ASignalIgnoredAtStartStaysIgnored) {
  for (const int ignored : {SIGHUP, SIGTERM, SIGINT}) {
    EXPECT_EQ(SignalsTakenInAChild(ignored), 0) << "signal " << ignored;
  }
}

}  // namespace
