/*
 * Implements a top-level X window whose server window is made only on the first Show, at the place
 * the geometry negotiation has planned by then. The constructor starts that negotiation with a
 * frame estimate taken from a hidden probe window, when the manager supports the request.
 * HandleEvent sends the client window's events to the presenter and the negotiation, and treats
 * events on any other window as those of the followed frame. Frame extents come from
 * _NET_FRAME_EXTENTS or, when the manager sets none, from the geometry of the frame window the
 * client was reparented into. The negotiation acts on the server through the Link methods at the
 * end of the file.
 */
#include "ui/x11/X11Window.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "ui/x11/Atoms.h"
#include "ui/x11/WmProperties.h"

namespace ui::x11 {

namespace {

// Before the program sizes it; the window manager chooses where it goes.
constexpr int kDefaultWidth = 320, kDefaultHeight = 240;

// Expose feeds the presenter, StructureNotify brings Configure, Map, Unmap and Reparent notices,
// PropertyChange brings frame extents and window state, and Visibility tells whether the window is
// obscured.
constexpr long kEventMask =
    ExposureMask | StructureNotifyMask | PropertyChangeMask | VisibilityChangeMask;

// An unmapped child of the root at the client geometry, with no border and the parent's depth and
// visual; the returned handle destroys the window when it goes.
WindowHandle CreateTopLevel(const Connection& connection, const ClientGeometry& at,
                            long eventMask) {
  Display* display = connection.Get();
  XSetWindowAttributes attributes{};
  // No background: the server does not clear what we are about to paint anyway.
  attributes.background_pixmap = None;
  // The mask is chosen at creation, so the window hears its events from the moment it exists.
  attributes.event_mask = eventMask;
  const ::Window window = XCreateWindow(
      display, connection.Root(), at.X, at.Y, static_cast<unsigned>(at.Width),
      static_cast<unsigned>(at.Height), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixmap | CWEventMask, &attributes);
  if (window == 0) throw std::runtime_error("the X server did not create the window");
  return {display, window};
}

// The frame the manager will give the window, so that the first placement counts it before
// the window is made: asked for on a window of its own, which is never shown. openbox, xfwm4
// and mutter answer _NET_REQUEST_FRAME_EXTENTS; KWin and weston do not.
std::optional<FrameExtents> EstimateFrame(Connection& connection) {
  // Without the manager's support no probe is made, and the negotiation starts with no estimate.
  if (!connection.WindowManagerSupports(connection.Atoms().NetRequestFrameExtents))
    return std::nullopt;
  // The probe listens only for property changes, so that the manager's writing of
  // _NET_FRAME_EXTENTS on it arrives as an event; its handle destroys it when this function
  // returns.
  const WindowHandle probe =
      CreateTopLevel(connection, {0, 0, kDefaultWidth, kDefaultHeight}, PropertyChangeMask);
  RequestFrameExtents(connection, probe.get());
  std::optional<FrameExtents> frame;
  // The property is read again until it can be read or kAnswerTimeout passes; on a timeout the
  // last read failed, so the result stays empty.
  connection.WaitUntil(
      [&] {
        frame = ReadFrameExtents(connection, probe.get());
        return frame.has_value();
      },
      GeometryNegotiation::kAnswerTimeout);
  return frame;
}

// weston: its frame window holds a shadow this wide on every side of the frame it shows (its
// theme's margin), and it sets no _NET_FRAME_EXTENTS.
constexpr int kWestonShadow = 32;
// Only an exact match of the manager's name gets the shadow taken off.
constexpr std::string_view kWestonName = "Weston WM";

// X and Y are relative to the parent window, as XGetGeometry reports them; Border is the border
// width.
struct WindowGeometry {
  int X = 0, Y = 0, Width = 0, Height = 0, Border = 0;
};

std::optional<WindowGeometry> GeometryOf(const Connection& connection, ::Window window) {
  ::Window root = 0;
  WindowGeometry g;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // A zero return from XGetGeometry means no geometry; the unsigned sizes are then turned into
  // ints.
  if (!XGetGeometry(connection.Get(), window, &root, &g.X, &g.Y, &width, &height, &border, &depth))
    return std::nullopt;
  g.Width = static_cast<int>(width);
  g.Height = static_cast<int>(height);
  g.Border = static_cast<int>(border);
  return g;
}

// A manager that tells no extents: the frame is the window it put the client in, as toolkits
// take it for such managers, less the shadow that weston's holds.
std::optional<FrameExtents> ExtentsOfFrameWindow(const Connection& connection, ::Window client,
                                                 ::Window frame) {
  const std::optional<WindowGeometry> outer = GeometryOf(connection, frame);
  const std::optional<WindowGeometry> inner = GeometryOf(connection, client);
  if (!outer || !inner) return std::nullopt;
  const int shadow = WindowManagerName(connection) == kWestonName ? kWestonShadow : 0;
  // Each side gains the frame's border and loses the shadow, but never goes below zero. For
  // example, with weston, a 700x540 frame and a 640x440 client at 34,64, both without borders:
  // left 34 becomes 2, right 700-640-34=26 becomes 0, top 64 becomes 32, and bottom 540-440-64=36
  // becomes 4.
  const auto side = [&](int extent) { return std::max(extent + outer->Border - shadow, 0); };
  // The client's position is that of its border's outer corner, so its border width is added to
  // reach its content.
  const int left = inner->X + inner->Border, top = inner->Y + inner->Border;
  return FrameExtents{side(left), side(outer->Width - inner->Width - left), side(top),
                      side(outer->Height - inner->Height - top)};
}

}  // namespace

X11Window::X11Window(Connection& connection, cairo::FontSet& fonts, WindowEvents& events,
                     SingleInstance& instance)
    : connection_(connection),
      fonts_(fonts),
      events_(events),
      instance_(instance),
      geometry_(*this, connection.Scale(), {0, 0, kDefaultWidth, kDefaultHeight}) {
  // The geometry starts at 0,0 with the default size; the estimate may block for up to the answer
  // timeout, and it may be empty.
  geometry_.Begin(EstimateFrame(connection_));
}

// After this body the members go in reverse order, so the presenter goes before window_, whose
// handle then destroys the X window.
X11Window::~X11Window() {
  if (followedFrame_ != None) connection_.Unfollow(followedFrame_);
  if (window_) connection_.Unregister(window_.get());
}

void X11Window::SetCaption(std::string_view utf8) {
  // Kept, so that Create can set the title on a window that is made later.
  caption_ = utf8;
  if (window_) SetTitle(connection_, window_.get(), caption_);
}

// The presenter needs the window, the connection must route its events here before any can arrive,
// and the sync counter and title are announced before the window is first mapped; the negotiation
// hears of the creation last.
void X11Window::Create() {
  const ClientGeometry& at = geometry_.Client();
  window_ = CreateTopLevel(connection_, at, kEventMask);
  presenter_.emplace(connection_, window_.get(), fonts_, events_, at.Width, at.Height);
  connection_.Register(window_.get(), *this);
  AnnounceClient(connection_, window_.get(), presenter_->SyncCounterId());
  SetTitle(connection_, window_.get(), caption_);
  instance_.HandTo(window_.get());
  geometry_.Created();
}

TSizeF X11Window::ClientSize() const {
  const auto scale = static_cast<float>(connection_.Scale());
  // Before the window exists, the planned size is reported. For example, at scale 2 a planned
  // 640x480 is 320x240.
  if (!window_) {
    const ClientGeometry& planned = geometry_.Client();
    return {static_cast<float>(planned.Width) / scale, static_cast<float>(planned.Height) / scale};
  }
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(connection_.Get(), window_.get(), &root, &x, &y, &width, &height, &border,
                    &depth))
    throw std::runtime_error("the X server did not report the window's size");
  return {static_cast<float>(width) / scale, static_cast<float>(height) / scale};
}

void X11Window::Show() {
  if (!window_) Create();
  // The first Show makes the window at the planned geometry before mapping it.
  XMapRaised(connection_.Get(), window_.get());
  if (connection_.WindowManagerSupports(connection_.Atoms().NetActiveWindow))
    RequestActivation(connection_, window_.get());
  // Flushed, as nothing here waits on the server to send the queued requests.
  XFlush(connection_.Get());
}

void X11Window::HandleEvent(const XEvent& event) {
  // Only the followed frame is routed here besides the client window, so any other window's event
  // belongs to that frame.
  if (event.xany.window != window_.get()) {
    FrameChanged(event);
    return;
  }
  switch (event.type) {
    case Expose: {
      const XExposeEvent& e = event.xexpose;
      presenter_->Exposed({e.x, e.y, e.x + e.width, e.y + e.height});
      break;
    }
    case ConfigureNotify: {
      const XConfigureEvent& e = event.xconfigure;
      presenter_->Configured(e.width, e.height);
      // send_event marks a notice sent by the manager rather than the server, whose coordinates
      // follow the ICCCM rule for synthetic notices, so the negotiation can tell the two apart.
      geometry_.Configured({e.x, e.y, e.width, e.height, e.send_event != False});
      break;
    }
    case ReparentNotify:
      Reparented(event.xreparent);
      break;
    case MapNotify:
      presenter_->SetViewable(true);
      geometry_.Mapped();
      break;
    case UnmapNotify:
      presenter_->SetViewable(false);
      geometry_.Unmapped();
      break;
    case VisibilityNotify:
      // A partly obscured window still counts as seen.
      presenter_->SetObscured(event.xvisibility.state == VisibilityFullyObscured);
      break;
    case PropertyNotify:
      PropertyChanged(event.xproperty);
      break;
    case ClientMessage:
      MessageReceived(event.xclient);
      break;
    default:
      break;
  }
}

void X11Window::Reparented(const XReparentEvent& event) {
  // Reparenting back to the root means the window has left its frame.
  const bool intoFrame = event.parent != connection_.Root();
  // Any frame followed before is dropped first, whether or not a new one is followed.
  if (followedFrame_ != None) connection_.Unfollow(std::exchange(followedFrame_, None));
  std::optional<FrameExtents> frame = ReadFrameExtents(connection_, window_.get());
  // A frame window is followed only when the manager sets no extents and does not list
  // _NET_FRAME_EXTENTS; if its geometry cannot be read, the extents are zero.
  if (!frame && intoFrame &&
      !connection_.WindowManagerSupports(connection_.Atoms().NetFrameExtents)) {
    // weston moves its frame without a notice to the client, so the frame itself is followed.
    followedFrame_ = event.parent;
    connection_.Follow(followedFrame_, *this);
    frame = ExtentsOfFrameWindow(connection_, window_.get(), event.parent)
                .value_or(FrameExtents{});
  }
  geometry_.Reparented(intoFrame, event.x, event.y, frame);
}

// The frame of a manager that tells the client nothing, followed for its moves.
void X11Window::FrameChanged(const XEvent& event) {
  // Any configure of the frame, whether a move or a resize, counts as a move; event types other
  // than these two are ignored.
  if (event.type == ConfigureNotify) {
    geometry_.FrameMoved();
  } else if (event.type == DestroyNotify && event.xdestroywindow.window == followedFrame_) {
    connection_.Unfollow(std::exchange(followedFrame_, None));
  }
}

// Deleted, as a manager may do when it lets the window go, they are no frame at all.
void X11Window::PropertyChanged(const XPropertyEvent& event) {
  const AtomSet& atoms = connection_.Atoms();
  if (event.atom == atoms.NetFrameExtents)
    geometry_.FrameExtentsChanged(
        ReadFrameExtents(connection_, window_.get()).value_or(FrameExtents{}));
  else if (event.atom == atoms.NetWmState || event.atom == atoms.WmState)
    ReportState();
}

void X11Window::MessageReceived(const XClientMessageEvent& event) {
  const AtomSet& atoms = connection_.Atoms();
  // Only WM_PROTOCOLS messages count, and their first long names the protocol.
  if (event.message_type != atoms.WmProtocols) return;
  const auto protocol = static_cast<::Atom>(event.data.l[0]);
  if (protocol == atoms.WmDeleteWindow)
    events_.CloseRequested();
  else if (protocol == atoms.NetWmSyncRequest)
    presenter_->SyncRequested(event.data.l[2], event.data.l[3]);
}

void X11Window::ReportState() {
  const TWindowState state = ReadWindowState(connection_, window_.get());
  // Repeats of the last reported state are dropped, and state_ stays unchanged while the
  // negotiation is not reporting.
  if (!geometry_.Reporting() || state == state_) return;
  state_ = state;
  events_.StateChanged(state);
}

void X11Window::SendConfigure(const ClientGeometry& request, bool move) {
  XWindowChanges changes{};
  changes.x = request.X;
  changes.y = request.Y;
  changes.width = request.Width;
  changes.height = request.Height;
  // Without a move only the size is sent, so the position stays where it is.
  const unsigned valueMask = move ? CWX | CWY | CWWidth | CWHeight : CWWidth | CWHeight;
  XConfigureWindow(connection_.Get(), window_.get(), valueMask, &changes);
}

void X11Window::SendNormalHints(bool placedByProgram, const MinimumSize& minimum) {
  SetNormalHints(connection_, window_.get(), placedByProgram, minimum);
}

GeometryNegotiation::Position X11Window::RootPosition() {
  GeometryNegotiation::Position root;
  ::Window child = 0;
  // The client's origin in root coordinates.
  XTranslateCoordinates(connection_.Get(), window_.get(), connection_.Root(), 0, 0, &root.X,
                        &root.Y, &child);
  return root;
}

bool X11Window::WaitUntil(const std::function<bool()>& done,
                          GeometryNegotiation::Clock::duration timeout) {
  // The connection runs its event loop until done returns true or the timeout passes.
  return connection_.WaitUntil(done, timeout);
}

}  // namespace ui::x11
