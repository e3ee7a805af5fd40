#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <string_view>

#include "ui/Types.h"
#include "ui/x11/Connection.h"
#include "ui/x11/FrameGeometry.h"

namespace ui::x11 {

// What a top-level window tells the window manager about itself (ICCCM, EWMH) and what
// the window manager tells it back.

// Class, machine, process, protocols, input hints and icon: said once, before mapping.
// `syncCounter`, unless 0, is the counter the manager may wait on while resizing. The window
// leads its client.
void AnnounceClient(const Connection& connection, ::Window window, XID syncCounter);
// What the session knows the window's client by, once the program has joined it.
void SetSessionClientId(const Connection& connection, ::Window window, std::string_view id);
// The window's name and icon name, in UTF-8, for EWMH managers and for ICCCM ones.
void SetTitle(const Connection& connection, ::Window window, std::string_view utf8);
// North-west gravity and the smallest client size; once `placedByProgram`, the manager keeps
// the position and size we ask for, rather than its own.
void SetNormalHints(const Connection& connection, ::Window window, bool placedByProgram,
                    const MinimumSize& minimum);

// Asks the manager to set _NET_FRAME_EXTENTS before the window is mapped.
void RequestFrameExtents(const Connection& connection, ::Window window);
void RequestActivation(const Connection& connection, ::Window window);
// Asks the manager to bring another program's window to the front, as a task bar does for the
// user; without a manager that takes such requests, raises it.
void RaiseForUser(const Connection& connection, ::Window window);

// Nothing while the window has none: the manager has yet to set them, or sets none.
std::optional<FrameExtents> ReadFrameExtents(const Connection& connection, ::Window window);
// The running EWMH manager's name, as it says it; empty without one.
std::string WindowManagerName(const Connection& connection);
TWindowState ReadWindowState(const Connection& connection, ::Window window);

}  // namespace ui::x11
