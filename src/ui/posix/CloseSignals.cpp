/*
 * Blocks the close signals that were not ignored at start and routes them to a non-blocking,
 * close-on-exec signalfd. The event loop polls Descriptor() and calls Take() to drain it. A
 * failure in either step throws std::system_error.
 */
#include "ui/posix/CloseSignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <initializer_list>
#include <system_error>

namespace ui {

namespace {

// Those ignored at start (`nohup`, a parent's `trap '' TERM`) were asked to be ignored, and
// stay so.
sigset_t Signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction current {};
    // A null new action only queries the current one, and a failed query still adds the signal.
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&set, signal);
  }
  return set;
}

}  // namespace

CloseSignals::CloseSignals() {
  const sigset_t set = Signals();
  if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0)
    throw std::system_error(errno, std::generic_category(), "sigprocmask");
  descriptor_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor_ == -1) throw std::system_error(errno, std::generic_category(), "signalfd");
}

CloseSignals::~CloseSignals() { close(descriptor_); }

bool CloseSignals::Take() {
  bool taken = false;
  signalfd_siginfo info{};
  while (read(descriptor_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) taken = true;
  return taken;
}

}  // namespace ui
