#include "ui/x11/Connection.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrender.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ui/AskEachOnce.h"
#include "ui/ErrorText.h"
#include "ui/x11/XftDpi.h"

namespace ui::x11 {

namespace {

// Xlib's error handler is one for the whole process and is handed nothing of ours: it finds
// the program's one connection here.
Connection* erring = nullptr;

// Xlib's own handler would print its report before the exit handler runs; the program says
// it in its own words there instead.
int SayNothing(Display* /*display*/) { return 0; }

DisplayPtr OpenDisplay(Connection& connection, XErrorHandler refused) {
  erring = &connection;
  XSetErrorHandler(refused);
  XSetIOErrorHandler(SayNothing);
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0')
    throw std::runtime_error("no X display to open: DISPLAY is not set");
  DisplayPtr display(XOpenDisplay(name));
  if (!display)
    throw std::runtime_error(std::string("cannot connect to the X display \"") + name + "\"");
  // The face is drawn with XRender requests; without the extension (Xnest, some remote
  // servers) the window would stay one colour.
  int eventBase = 0, errorBase = 0;
  if (!XRenderQueryExtension(display.get(), &eventBase, &errorBase))
    throw std::runtime_error(std::string("cannot draw on the X display \"") + name +
                             "\": it has no RENDER extension");
  return display;
}

double DesktopScale(Display* display) {
  const char* resources = XResourceManagerString(display);
  return ScaleForDpi(XftDpi(resources != nullptr ? resources : ""));
}

// The core request's name from Xlib's database (X_GetProperty), an extension's by its numbers.
std::string RequestName(Display* display, const XErrorEvent& error) {
  const std::string major = std::to_string(error.request_code);
  std::array<char, 128> name{};
  XGetErrorDatabaseText(display, "XRequest", major.c_str(), "", name.data(), name.size());
  if (name[0] != '\0') return name.data();
  return "request " + major + "." + std::to_string(error.minor_code);
}

// What a window's request reports once the window is destroyed.
bool WindowIsGone(const XErrorEvent& error) {
  return error.error_code == BadWindow || error.error_code == BadDrawable;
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
      display_(OpenDisplay(*this, &Connection::Refused)),
      atoms_(display_.get()),
      scale_(DesktopScale(display_.get())) {
  XSetIOErrorExitHandler(display_.get(), &Connection::Lost, this);
}

// The display first, while what its last errors are checked against is still there.
Connection::~Connection() {
  display_.reset();
  erring = nullptr;
}

// The server is gone, as at the end of an X session: the windows take their close path, which
// needs nothing of the server, before the program says why it ends. Xlib does not let the
// program go on from here.
void Connection::Lost(Display* /*display*/, void* self) {
  auto& connection = *static_cast<Connection*>(self);
  connection.RequestClose();
  const std::string line =
      ErrorLine(connection.identity_.Name, "the connection to the X display was lost") + "\n";
  std::fputs(line.c_str(), stderr);
  std::_Exit(1);
}

// Called from inside Xlib, which must not be asked for anything that talks to the server: the
// gone window's close waits for the dispatch. Requests already sent for a gone window, and
// the freeing of its resources at the end, fail without a word.
int Connection::Refused(Display* display, XErrorEvent* error) {
  Connection& connection = *erring;
  const ::Window window = error->resourceid;
  if (WindowIsGone(*error) &&
      (connection.targets_.contains(window) || connection.gone_.contains(window))) {
    connection.WindowGone(window);
    return 0;
  }
  if (WindowIsGone(*error) && connection.followed_.contains(window)) return 0;
  if (!connection.gone_.empty()) return 0;
  std::array<char, 128> text{};
  XGetErrorText(display, error->error_code, text.data(), text.size());
  const std::string line =
      ErrorLine(connection.identity_.Name,
                "the X server refused " + RequestName(display, *error) + ": " + text.data()) +
      "\n";
  std::fputs(line.c_str(), stderr);
  return 0;
}

void Connection::WindowGone(::Window window) {
  if (gone_.insert(window).second && targets_.contains(window)) toClose_.push_back(window);
}

void Connection::CloseGoneWindows() {
  if (toClose_.empty()) return;
  for (const ::Window window : std::exchange(toClose_, {}))
    if (const auto found = targets_.find(window); found != targets_.end())
      found->second->CloseRequested();
}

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

void Connection::Follow(::Window other, WindowTarget& target) {
  followed_[other] = &target;
  XSelectInput(display_.get(), other, StructureNotifyMask);
}

std::vector<::Window> Connection::Windows() const {
  std::vector<::Window> windows;
  for (const auto& entry : targets_) windows.push_back(entry.first);
  return windows;
}

void Connection::DispatchPending() {
  Display* display = display_.get();
  // Reading costs system calls, worth making only when poll saw input; otherwise the events
  // Xlib has queued (read during round trips) are all there is.
  // The queue's length is read as XQLength reads it, without the lock XEventsQueued takes:
  // only this thread uses the display.
  int queued = readable_ ? XEventsQueued(display, QueuedAfterReading) : XQLength(display);
  readable_ = false;
  while (queued > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // Looked up for each event: a handler may have closed a window.
    if (const auto found = targets_.find(event.xany.window); found != targets_.end()) {
      if (event.type == DestroyNotify && event.xdestroywindow.window == found->first)
        WindowGone(found->first);
      else
        found->second->HandleEvent(event);
    } else if (const auto followed = followed_.find(event.xany.window);
               followed != followed_.end()) {
      followed->second->HandleEvent(event);
    }
    CloseGoneWindows();
    queued = XQLength(display);
  }
  CloseGoneWindows();
}

void Connection::UpdateWindows() {
  for (const auto& [window, target] : targets_) target->Update();
}

void Connection::RequestClose() {
  AskEachOnce(targets_, [](const auto& entry) { entry.second->CloseRequested(); });
}

void Connection::Wait(std::optional<Clock::time_point> deadline, std::span<Watched> watched) {
  if (watched.size() > kMostWatched) throw std::logic_error("Connection::Wait: too many to watch");
  for (Watched& w : watched) w.Readable = false;
  Display* display = display_.get();
  // XFlush reads as well as writes, so it runs only when requests were made since the last.
  if (NextRequest(display) != flushedRequest_) {
    XFlush(display);
    flushedRequest_ = NextRequest(display);
  }
  // A round trip may have queued events that the socket no longer shows.
  if (XQLength(display) > 0) return;
  // poll passes over the negative descriptors of what is not there.
  std::array<pollfd, 1 + kMostWatched> polled{};
  polled[0] = {ConnectionNumber(display), POLLIN, 0};
  for (std::size_t i = 0; i < watched.size(); ++i)
    polled[1 + i] = {watched[i].Descriptor, POLLIN, 0};
  if (poll(polled.data(), 1 + watched.size(), PollTimeout(deadline)) <= 0) return;
  // An error or hang-up counts as input too: the reader then reports it.
  readable_ = polled[0].revents != 0;
  for (std::size_t i = 0; i < watched.size(); ++i) watched[i].Readable = polled[1 + i].revents != 0;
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
