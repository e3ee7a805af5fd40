/*
 * Holds the X atoms for window manager protocols, EWMH properties and UTF-8 text, each filled by
 * the constructor from its name.
 */
#pragma once

#include <X11/Xlib.h>

namespace ui::x11 {

// The atoms this backend speaks, interned in one round trip.
struct AtomSet {
  // Needs an open display; throws if the server does not intern every name.
  explicit AtomSet(Display* display);

  Atom WmProtocols;
  Atom WmDeleteWindow;
  Atom WmState;
  Atom WmClientLeader;
  Atom SmClientId;
  Atom Utf8String;
  Atom NetSupported;
  Atom NetSupportingWmCheck;
  Atom NetWmName;
  Atom NetWmIconName;
  Atom NetWmSyncRequest;
  Atom NetWmSyncRequestCounter;
  Atom NetWmIcon;
  Atom NetWmPid;
  Atom NetFrameExtents;
  Atom NetRequestFrameExtents;
  Atom NetWmState;
  Atom NetWmStateHidden;
  Atom NetWmStateMaximizedVert;
  Atom NetWmStateMaximizedHorz;
  Atom NetActiveWindow;
};

}  // namespace ui::x11
