#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "ui/AppIdentity.h"
#include "ui/x11/Atoms.h"
#include "ui/x11/XHandles.h"

namespace ui::x11 {

// steady_clock is CLOCK_MONOTONIC here: deadlines do not move when the wall clock is set.
using Clock = std::chrono::steady_clock;

// What a window of ours does with the events the server sends it.
class WindowTarget {
 public:
  virtual void HandleEvent(const XEvent& event) = 0;
  // Someone asked the program to end, as the window manager's close button would; also when
  // the window itself is gone.
  virtual void CloseRequested() = 0;
  // Idle work before the loop sleeps: painting what was invalidated.
  virtual void Update() = 0;

 protected:
  ~WindowTarget() = default;
};

// The connection to the X server named by $DISPLAY, made under the program's identity, and
// the routing of its events.
class Connection {
 public:
  // Throws when there is no display, it cannot be reached or it has no RENDER extension.
  // Losing the server later, as ending the session does, closes every window and ends the
  // program with a message and exit code 1. Losing a window of ours, destroyed by someone
  // else (mutter and weston destroy their frames, and the windows in them, at their end),
  // closes that window. An error the server reports about any other request is told
  // in one line.
  explicit Connection(const TAppIdentity& identity);
  // Xlib keeps a pointer to it for a lost connection, and its error handler one.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  Display* Get() const { return display_.get(); }
  const TAppIdentity& Identity() const { return identity_; }
  const AtomSet& Atoms() const { return atoms_; }
  int Screen() const { return DefaultScreen(display_.get()); }
  ::Window Root() const { return RootWindow(display_.get(), Screen()); }
  // Device pixels per device-independent unit, from the desktop's Xft.dpi.
  double Scale() const { return scale_; }
  // Whether the running window manager says it supports this EWMH hint.
  bool WindowManagerSupports(::Atom hint) const;

  void Register(::Window window, WindowTarget& target);
  void Unregister(::Window window);
  // Hands `target` the structure events of another client's window, such as the frame a
  // window of ours is in; that window going away, or gone already, closes nothing.
  void Follow(::Window other, WindowTarget& target);
  void Unfollow(::Window other) { followed_.erase(other); }
  std::vector<::Window> Windows() const;

  // Dispatches every event already received or readable without waiting, and closes the
  // windows found gone.
  void DispatchPending();
  void UpdateWindows();
  // Asks every window to close.
  void RequestClose();
  // A descriptor the loop sleeps on beside the connection; -1 for none.
  struct Watched {
    int Descriptor = -1;
    bool Readable = false;
  };
  static constexpr std::size_t kMostWatched = 2;
  // Flushes our requests, then sleeps until the server sends something, one of `watched`
  // becomes readable or the deadline passes; then tells each of `watched` whether it is.
  void Wait(std::optional<Clock::time_point> deadline, std::span<Watched> watched = {});
  // Dispatches events as they come until `done` holds or the time is up; for answers the
  // server or the window manager owes us. False when the time ran out.
  bool WaitUntil(const std::function<bool()>& done, Clock::duration timeout);

 private:
  [[noreturn]] static void Lost(Display* display, void* self);
  static int Refused(Display* display, XErrorEvent* error);
  // A window of ours is gone: its requests fail from now on, and it takes its close path.
  void WindowGone(::Window window);
  void CloseGoneWindows();

  // Before the display: a lost connection still reads it.
  TAppIdentity identity_;
  DisplayPtr display_;
  AtomSet atoms_;
  double scale_;
  std::map<::Window, WindowTarget*> targets_;
  std::map<::Window, WindowTarget*> followed_;
  // Windows of ours that someone else destroyed, and those of them still to close.
  std::set<::Window> gone_;
  std::vector<::Window> toClose_;
  // Whether the socket may hold input, as poll last said; at first, it does.
  bool readable_ = true;
  unsigned long flushedRequest_ = 0;
};

}  // namespace ui::x11
