#include "ui/x11/X11Window.h"

#include <stdexcept>

#include "ui/x11/Atoms.h"
#include "ui/x11/WmProperties.h"

namespace ui::x11 {

namespace {

// Before the program sizes it; the window manager chooses where it goes.
constexpr int kDefaultWidth = 320, kDefaultHeight = 240;

constexpr long kEventMask =
    ExposureMask | StructureNotifyMask | PropertyChangeMask | VisibilityChangeMask;

WindowHandle CreateTopLevel(const Connection& connection) {
  Display* display = connection.Get();
  XSetWindowAttributes attributes{};
  // No background: the server does not clear what we are about to paint anyway.
  attributes.background_pixmap = None;
  attributes.event_mask = kEventMask;
  const ::Window window = XCreateWindow(display, connection.Root(), 0, 0, kDefaultWidth,
                                        kDefaultHeight, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
  if (window == 0) throw std::runtime_error("the X server did not create the window");
  return {display, window};
}

}  // namespace

X11Window::X11Window(Connection& connection, cairo::FontSet& fonts, WindowEvents& events)
    : connection_(connection),
      fonts_(fonts),
      events_(events),
      window_(CreateTopLevel(connection)),
      presenter_(connection, window_.get(), fonts, events, kDefaultWidth, kDefaultHeight),
      geometry_(*this, connection.Scale(), {0, 0, kDefaultWidth, kDefaultHeight}) {
  connection_.Register(window_.get(), *this);
  AnnounceClient(connection_, window_.get(), presenter_.SyncCounterId());
  // Knowing the frame before the window shows lets the first placement count it.
  const bool estimateFrame =
      connection_.WindowManagerSupports(connection_.Atoms().NetRequestFrameExtents);
  if (estimateFrame) RequestFrameExtents(connection_, window_.get());
  geometry_.Begin(estimateFrame);
}

X11Window::~X11Window() { connection_.Unregister(window_.get()); }

void X11Window::SetCaption(std::string_view utf8) { SetTitle(connection_, window_.get(), utf8); }

TSizeF X11Window::ClientSize() const {
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(connection_.Get(), window_.get(), &root, &x, &y, &width, &height, &border,
                    &depth))
    throw std::runtime_error("the X server did not report the window's size");
  const auto scale = static_cast<float>(connection_.Scale());
  return {static_cast<float>(width) / scale, static_cast<float>(height) / scale};
}

void X11Window::Show() {
  XMapRaised(connection_.Get(), window_.get());
  if (connection_.WindowManagerSupports(connection_.Atoms().NetActiveWindow))
    RequestActivation(connection_, window_.get());
  XFlush(connection_.Get());
}

void X11Window::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case Expose: {
      const XExposeEvent& e = event.xexpose;
      presenter_.Exposed({e.x, e.y, e.x + e.width, e.y + e.height});
      break;
    }
    case ConfigureNotify: {
      const XConfigureEvent& e = event.xconfigure;
      presenter_.Configured(e.width, e.height);
      geometry_.Configured({e.x, e.y, e.width, e.height, e.send_event != False});
      break;
    }
    case ReparentNotify:
      geometry_.Reparented(event.xreparent.parent != connection_.Root(), event.xreparent.x,
                           event.xreparent.y);
      break;
    case MapNotify:
      presenter_.SetViewable(true);
      break;
    case UnmapNotify:
      presenter_.SetViewable(false);
      break;
    case VisibilityNotify:
      presenter_.SetObscured(event.xvisibility.state == VisibilityFullyObscured);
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

void X11Window::PropertyChanged(const XPropertyEvent& event) {
  const AtomSet& atoms = connection_.Atoms();
  if (event.atom == atoms.NetFrameExtents)
    geometry_.FrameExtentsChanged(ReadFrameExtents(connection_, window_.get()));
  else if (event.atom == atoms.NetWmState || event.atom == atoms.WmState)
    ReportState();
}

void X11Window::MessageReceived(const XClientMessageEvent& event) {
  const AtomSet& atoms = connection_.Atoms();
  if (event.message_type != atoms.WmProtocols) return;
  const auto protocol = static_cast<::Atom>(event.data.l[0]);
  if (protocol == atoms.WmDeleteWindow)
    events_.CloseRequested();
  else if (protocol == atoms.NetWmSyncRequest)
    presenter_.SyncRequested(event.data.l[2], event.data.l[3]);
}

void X11Window::ReportState() {
  const TWindowState state = ReadWindowState(connection_, window_.get());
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
  const unsigned valueMask = move ? CWX | CWY | CWWidth | CWHeight : CWWidth | CWHeight;
  XConfigureWindow(connection_.Get(), window_.get(), valueMask, &changes);
}

void X11Window::SendNormalHints(bool placedByProgram, const MinimumSize& minimum) {
  SetNormalHints(connection_, window_.get(), placedByProgram, minimum);
}

GeometryNegotiation::Position X11Window::RootPosition() {
  GeometryNegotiation::Position root;
  ::Window child = 0;
  XTranslateCoordinates(connection_.Get(), window_.get(), connection_.Root(), 0, 0, &root.X,
                        &root.Y, &child);
  return root;
}

bool X11Window::WaitUntil(const std::function<bool()>& done,
                          GeometryNegotiation::Clock::duration timeout) {
  return connection_.WaitUntil(done, timeout);
}

}  // namespace ui::x11
