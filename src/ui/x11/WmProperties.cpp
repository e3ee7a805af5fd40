/*
 * Writes and reads the ICCCM and EWMH properties of top-level windows through Xlib. Private
 * helpers do the recurring work. ReadLongs fetches a whole 32-bit property of one type, SetUtf8
 * writes a UTF-8 string, SendToRoot sends a 32-bit client message to the root for the window
 * manager, and SetIcon writes the icon in pieces. The public functions build on these, each acting
 * on one window through the given Connection, its atoms and its identity.
 */
#include "ui/x11/WmProperties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "ui/AppIdentity.h"
#include "ui/x11/Atoms.h"
#include "ui/x11/XHandles.h"

namespace ui::x11 {

namespace {

// EWMH: a request that comes from an ordinary application, and one made for the user, as a
// task bar makes it, which focus-stealing prevention lets through.
constexpr long kSourceApplication = 1;
constexpr long kSourcePager = 2;

// The 32-bit items of a property, as Xlib hands them over: one per long.
std::vector<long> ReadLongs(const Connection& connection, ::Window window, ::Atom property,
                            ::Atom type) {
  ::Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A length of LONG_MAX / 4, counted in 32-bit units, asks for the whole property at once. A
  // failed call, a missing property, or a type or format other than the one asked for all give an
  // empty vector.
  if (XGetWindowProperty(connection.Get(), window, property, 0, LONG_MAX / 4, False, type,
                         &actualType, &format, &count, &after, &data) != Success)
    return {};
  // Owning the buffer frees what Xlib allocated on every return below.
  const XMemory<unsigned char> owned(data);
  if (actualType != type || format != 32) return {};
  // With format 32, Xlib stores each item in a long, even where long is 64 bits.
  const auto* items = reinterpret_cast<const long*>(data);
  return {items, items + count};
}

void SetUtf8(const Connection& connection, ::Window window, ::Atom property,
             std::string_view text) {
  // Format 8 with the byte count, so the text needs no terminator.
  XChangeProperty(connection.Get(), window, property, connection.Atoms().Utf8String, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

void SendToRoot(const Connection& connection, ::Window window, ::Atom message,
                std::array<long, 5> data) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = message;
  // EWMH messages to the manager go to the root with both substructure masks, and the target
  // window is named in the event.
  event.xclient.format = 32;
  std::copy(data.begin(), data.end(), event.xclient.data.l);
  XSendEvent(connection.Get(), connection.Root(), False,
             SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

}  // namespace

void SetNormalHints(const Connection& connection, ::Window window, bool placedByProgram,
                    const MinimumSize& minimum) {
  XSizeHints hints{};
  // North-west gravity: a position we ask for is that of the frame's outer corner.
  hints.flags = PWinGravity | PMinSize;
  // The user flags and the program flags are both set, for position and for size.
  if (placedByProgram) hints.flags |= USPosition | PPosition | USSize | PSize;
  hints.win_gravity = NorthWestGravity;
  hints.min_width = minimum.Width;
  hints.min_height = minimum.Height;
  XSetWMNormalHints(connection.Get(), window, &hints);
}

namespace {

// Xlib takes 32-bit items as longs. The program's icon is kept in 32-bit words, half the
// size in the program, and goes over in pieces through a small buffer.
void SetIcon(const Connection& connection, ::Window window) {
  const std::span<const std::uint32_t> icon = connection.Identity().Icon.Argb;
  // Without an icon, the property is left as it is.
  if (icon.empty()) return;
  std::array<long, 1024> piece{};
  // The first piece replaces any old value and the rest append. For example, 2,500 words go as
  // 1024, 1024 and 452.
  int mode = PropModeReplace;
  for (std::size_t at = 0; at < icon.size(); at += piece.size()) {
    const std::size_t count = std::min(piece.size(), icon.size() - at);
    // Each 32-bit word is widened into a long of the buffer.
    std::copy_n(icon.begin() + static_cast<std::ptrdiff_t>(at), count, piece.begin());
    XChangeProperty(connection.Get(), window, connection.Atoms().NetWmIcon, XA_CARDINAL, 32, mode,
                    reinterpret_cast<const unsigned char*>(piece.data()), static_cast<int>(count));
    mode = PropModeAppend;
  }
}

}  // namespace

void AnnounceClient(const Connection& connection, ::Window window, XID syncCounter) {
  Display* display = connection.Get();
  const AtomSet& atoms = connection.Atoms();

  // Xlib takes the names without const.
  std::string name = connection.Identity().Name, className = connection.Identity().WindowClass;
  XClassHint classHint{name.data(), className.data()};
  XSetClassHint(display, window, &classHint);

  // The buffer is zeroed and gethostname is given one byte less than its size, so the name stays
  // terminated even when cut.
  std::array<char, 256> host{};
  if (gethostname(host.data(), host.size() - 1) == 0) {
    char* hostName = host.data();
    XTextProperty machine{};
    if (XStringListToTextProperty(&hostName, 1, &machine)) {
      XSetWMClientMachine(display, window, &machine);
      XFree(machine.value);
    }
  }
  // Held in a long because Xlib reads format-32 data as longs.
  const long pid = getpid();
  XChangeProperty(display, window, atoms.NetWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);

  // The window names itself as its client's WM_CLIENT_LEADER.
  XChangeProperty(display, window, atoms.WmClientLeader, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&window), 1);

  std::vector<::Atom> protocols{atoms.WmDeleteWindow};
  // _NET_WM_SYNC_REQUEST is offered only when there is a counter to name in
  // _NET_WM_SYNC_REQUEST_COUNTER.
  if (syncCounter != 0) {
    protocols.push_back(atoms.NetWmSyncRequest);
    const long counter = static_cast<long>(syncCounter);
    XChangeProperty(display, window, atoms.NetWmSyncRequestCounter, XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&counter), 1);
  }
  XSetWMProtocols(display, window, protocols.data(), static_cast<int>(protocols.size()));

  XWMHints wmHints{};
  // The window accepts keyboard focus from the manager and starts in the normal state, not iconic.
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  XSetWMHints(display, window, &wmHints);

  SetIcon(connection, window);
}

// ICCCM: the session manager ties the window to its client through the leader's id.
void SetSessionClientId(const Connection& connection, ::Window window, std::string_view id) {
  // Sent as XA_STRING with format 8 and the id's length, without a terminator.
  XChangeProperty(connection.Get(), window, connection.Atoms().SmClientId, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(id.data()),
                  static_cast<int>(id.size()));
}

// WM_NAME and WM_ICON_NAME go as UTF8_STRING too, as Qt's xcb backend writes them: the
// managers and tools that read them take it, and it spares Xlib's compound-text conversion,
// which would set up Xlib's locale machinery for the title alone.
void SetTitle(const Connection& connection, ::Window window, std::string_view utf8) {
  const AtomSet& atoms = connection.Atoms();
  // _NET_WM_NAME, _NET_WM_ICON_NAME, WM_NAME and WM_ICON_NAME all receive the same UTF-8 bytes.
  for (const ::Atom property : {atoms.NetWmName, atoms.NetWmIconName, ::Atom{XA_WM_NAME},
                                ::Atom{XA_WM_ICON_NAME}})
    SetUtf8(connection, window, property, utf8);
}

void RequestFrameExtents(const Connection& connection, ::Window window) {
  // The data words are all zero; the request carries only the window.
  SendToRoot(connection, window, connection.Atoms().NetRequestFrameExtents, {});
}

void RequestActivation(const Connection& connection, ::Window window) {
  // Source 1 marks an application request, with CurrentTime as the timestamp and no currently
  // active window given.
  SendToRoot(connection, window, connection.Atoms().NetActiveWindow,
             {kSourceApplication, CurrentTime, 0, 0, 0});
}

void RaiseForUser(const Connection& connection, ::Window window) {
  // Only a manager that lists _NET_ACTIVE_WINDOW as supported is asked. Otherwise the window is
  // raised directly, which stacks it but moves no focus.
  if (connection.WindowManagerSupports(connection.Atoms().NetActiveWindow))
    SendToRoot(connection, window, connection.Atoms().NetActiveWindow,
               {kSourcePager, CurrentTime, 0, 0, 0});
  else
    XRaiseWindow(connection.Get(), window);
}

std::optional<FrameExtents> ReadFrameExtents(const Connection& connection, ::Window window) {
  const std::vector<long> e =
      ReadLongs(connection, window, connection.Atoms().NetFrameExtents, XA_CARDINAL);
  // No property, or fewer than four items, gives nothing. The four values are passed on in the
  // order the property holds them.
  if (e.size() < 4) return std::nullopt;
  return FrameExtents{static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]),
                      static_cast<int>(e[3])};
}

std::string WindowManagerName(const Connection& connection) {
  const AtomSet& atoms = connection.Atoms();
  // _NET_SUPPORTING_WM_CHECK on the root names the manager's own window, whose _NET_WM_NAME is
  // read next.
  const std::vector<long> check =
      ReadLongs(connection, connection.Root(), atoms.NetSupportingWmCheck, XA_WINDOW);
  // No check window means no EWMH manager, so the name is empty.
  if (check.empty()) return {};
  ::Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(connection.Get(), static_cast<::Window>(check[0]), atoms.NetWmName, 0,
                         LONG_MAX / 4, False, atoms.Utf8String, &type, &format, &count, &after,
                         &data) != Success)
    return {};
  const XMemory<unsigned char> owned(data);
  // A name not stored as 8-bit UTF8_STRING counts as none.
  if (type != atoms.Utf8String || format != 8) return {};
  // Built from the byte count, since the property need not end in a terminator.
  return {reinterpret_cast<const char*>(data), count};
}

TWindowState ReadWindowState(const Connection& connection, ::Window window) {
  const AtomSet& atoms = connection.Atoms();
  // WM_STATE is read with its own atom as the type, as ICCCM stores it.
  const std::vector<long> wmState = ReadLongs(connection, window, atoms.WmState, atoms.WmState);
  const std::vector<long> netState = ReadLongs(connection, window, atoms.NetWmState, XA_ATOM);
  const auto has = [&](::Atom a) {
    return std::find(netState.begin(), netState.end(), static_cast<long>(a)) != netState.end();
  };
  // Iconic in WM_STATE, or hidden in _NET_WM_STATE, counts as minimized. This is checked before
  // maximized, so a minimized window that is also maximized reads as minimized.
  if ((!wmState.empty() && wmState[0] == IconicState) || has(atoms.NetWmStateHidden))
    return TWindowState::wsMinimized;
  // Maximized needs both the vertical and the horizontal flag; either one alone reads as normal.
  if (has(atoms.NetWmStateMaximizedVert) && has(atoms.NetWmStateMaximizedHorz))
    return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

}  // namespace ui::x11
