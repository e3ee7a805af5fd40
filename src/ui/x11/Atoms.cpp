/*
 * Interns all the atoms the X11 backend uses in one XInternAtoms request and stores each in its
 * AtomSet field, so the rest of the backend reads them without asking the server again.
 */
#include "ui/x11/Atoms.h"

#include <array>
#include <cstddef>
#include <stdexcept>

namespace ui::x11 {

AtomSet::AtomSet(Display* display) {
  // Names and targets pair by position: the i-th name's atom goes to the i-th field, so an entry
  // added to one array must go into the other at the same place.
  std::array names{"WM_PROTOCOLS",
                   "WM_DELETE_WINDOW",
                   "WM_STATE",
                   "WM_CLIENT_LEADER",
                   "SM_CLIENT_ID",
                   "UTF8_STRING",
                   "_NET_SUPPORTED",
                   "_NET_SUPPORTING_WM_CHECK",
                   "_NET_WM_NAME",
                   "_NET_WM_ICON_NAME",
                   "_NET_WM_SYNC_REQUEST",
                   "_NET_WM_SYNC_REQUEST_COUNTER",
                   "_NET_WM_ICON",
                   "_NET_WM_PID",
                   "_NET_FRAME_EXTENTS",
                   "_NET_REQUEST_FRAME_EXTENTS",
                   "_NET_WM_STATE",
                   "_NET_WM_STATE_HIDDEN",
                   "_NET_WM_STATE_MAXIMIZED_VERT",
                   "_NET_WM_STATE_MAXIMIZED_HORZ",
                   "_NET_ACTIVE_WINDOW"};
  // Sized from names: an extra target fails to compile, while a missing one would leave the
  // trailing pointer null.
  std::array<Atom*, names.size()> targets{&WmProtocols,
                                          &WmDeleteWindow,
                                          &WmState,
                                          &WmClientLeader,
                                          &SmClientId,
                                          &Utf8String,
                                          &NetSupported,
                                          &NetSupportingWmCheck,
                                          &NetWmName,
                                          &NetWmIconName,
                                          &NetWmSyncRequest,
                                          &NetWmSyncRequestCounter,
                                          &NetWmIcon,
                                          &NetWmPid,
                                          &NetFrameExtents,
                                          &NetRequestFrameExtents,
                                          &NetWmState,
                                          &NetWmStateHidden,
                                          &NetWmStateMaximizedVert,
                                          &NetWmStateMaximizedHorz,
                                          &NetActiveWindow};
  std::array<Atom, names.size()> atoms{};
  // Xlib's prototype wants char**, though it does not write the names.
  std::array<char*, names.size()> writable{};
  for (std::size_t i = 0; i < names.size(); ++i) writable[i] = const_cast<char*>(names[i]);
  // With only_if_exists False the server creates any name it lacks; a zero status means not every
  // atom came back, and the constructor throws before any field is written.
  if (!XInternAtoms(display, writable.data(), static_cast<int>(names.size()), False, atoms.data()))
    throw std::runtime_error("the X server did not intern the window manager atoms");
  // Fields are written only after the whole request succeeded.
  for (std::size_t i = 0; i < names.size(); ++i) *targets[i] = atoms[i];
}

}  // namespace ui::x11
