#include "ui/x11/Connection.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/x11/XftDpi.h"

namespace ui::x11 {

namespace {

// Xlib's own handler would print its report before the exit handler runs; the program says
// it in its own words there instead.
int SayNothing(Display* /*display*/) { return 0; }

[[noreturn]] void ConnectionLost(Display* /*display*/, void* identity) {
  const std::string line = static_cast<const TAppIdentity*>(identity)->Name +
                           ": the connection to the X display was lost\n";
  std::fputs(line.c_str(), stderr);
  std::_Exit(1);
}

DisplayPtr OpenDisplay(const TAppIdentity& identity) {
  XSetIOErrorHandler(SayNothing);
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0')
    throw std::runtime_error("no X display to open: DISPLAY is not set");
  DisplayPtr display(XOpenDisplay(name));
  if (!display)
    throw std::runtime_error(std::string("cannot connect to the X display \"") + name + "\"");
  // Xlib hands the pointer back as it was; the handler only reads through it.
  XSetIOErrorExitHandler(display.get(), ConnectionLost, const_cast<TAppIdentity*>(&identity));
  return display;
}

double DesktopScale(Display* display) {
  const char* resources = XResourceManagerString(display);
  return ScaleForDpi(XftDpi(resources != nullptr ? resources : ""));
}

int PollTimeout(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  // Rounded up, so that the loop never wakes just before a deadline and spins.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

}  // namespace

Connection::Connection(const TAppIdentity& identity)
    : identity_(identity),
      display_(OpenDisplay(identity_)),
      atoms_(display_.get()),
      scale_(DesktopScale(display_.get())) {}

bool Connection::WindowManagerSupports(::Atom hint) const {
  ::Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_.get(), Root(), atoms_.NetSupported, 0, LONG_MAX / 4, False,
                         XA_ATOM, &type, &format, &count, &after, &data) != Success)
    return false;
  const XMemory<unsigned char> owned(data);
  if (type != XA_ATOM || format != 32) return false;
  const auto* atoms = reinterpret_cast<const ::Atom*>(data);
  return std::find(atoms, atoms + count, hint) != atoms + count;
}

void Connection::Register(::Window window, WindowTarget& target) { targets_[window] = &target; }

void Connection::Unregister(::Window window) { targets_.erase(window); }

void Connection::DispatchPending() {
  Display* display = display_.get();
  // Reading costs system calls, worth making only when poll saw input; otherwise the events
  // Xlib has queued (read during round trips) are all there is.
  int queued = XEventsQueued(display, readable_ ? QueuedAfterReading : QueuedAlready);
  readable_ = false;
  while (queued > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // Looked up for each event: a handler may have closed a window.
    if (const auto found = targets_.find(event.xany.window); found != targets_.end())
      found->second->HandleEvent(event);
    queued = XEventsQueued(display, QueuedAlready);
  }
}

void Connection::UpdateWindows() {
  for (const auto& [window, target] : targets_) target->Update();
}

void Connection::RequestClose() {
  std::vector<::Window> windows;
  for (const auto& entry : targets_) windows.push_back(entry.first);
  // Looked up for each: closing one window may close others.
  for (const ::Window window : windows)
    if (const auto found = targets_.find(window); found != targets_.end())
      found->second->CloseRequested();
}

bool Connection::Wait(std::optional<Clock::time_point> deadline, int alsoWatched) {
  Display* display = display_.get();
  // XFlush reads as well as writes, so it runs only when requests were made since the last.
  if (NextRequest(display) != flushedRequest_) {
    XFlush(display);
    flushedRequest_ = NextRequest(display);
  }
  // A round trip may have queued events that the socket no longer shows.
  if (XEventsQueued(display, QueuedAlready) > 0) return false;
  pollfd watched[] = {{ConnectionNumber(display), POLLIN, 0}, {alsoWatched, POLLIN, 0}};
  const nfds_t count = alsoWatched == -1 ? 1 : 2;
  if (poll(watched, count, PollTimeout(deadline)) <= 0) return false;
  // An error or hang-up counts as input too: Xlib's read then reports it.
  readable_ = watched[0].revents != 0;
  return count == 2 && watched[1].revents != 0;
}

bool Connection::WaitUntil(const std::function<bool()>& done, Clock::duration timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    DispatchPending();
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    Wait(deadline);
  }
}

}  // namespace ui::x11
