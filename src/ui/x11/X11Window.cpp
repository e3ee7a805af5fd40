#include "ui/x11/X11Window.h"

#include <optional>
#include <stdexcept>

#include "ui/x11/Atoms.h"
#include "ui/x11/WmProperties.h"

namespace ui::x11 {

namespace {

// Before the program sizes it; the window manager chooses where it goes.
constexpr int kDefaultWidth = 320, kDefaultHeight = 240;

constexpr long kEventMask =
    ExposureMask | StructureNotifyMask | PropertyChangeMask | VisibilityChangeMask;

WindowHandle CreateTopLevel(const Connection& connection, const ClientGeometry& at,
                            long eventMask) {
  Display* display = connection.Get();
  XSetWindowAttributes attributes{};
  // No background: the server does not clear what we are about to paint anyway.
  attributes.background_pixmap = None;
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
  if (!connection.WindowManagerSupports(connection.Atoms().NetRequestFrameExtents))
    return std::nullopt;
  const WindowHandle probe =
      CreateTopLevel(connection, {0, 0, kDefaultWidth, kDefaultHeight}, PropertyChangeMask);
  RequestFrameExtents(connection, probe.get());
  std::optional<FrameExtents> frame;
  connection.WaitUntil(
      [&] {
        frame = ReadFrameExtents(connection, probe.get());
        return frame.has_value();
      },
      GeometryNegotiation::kAnswerTimeout);
  return frame;
}

}  // namespace

X11Window::X11Window(Connection& connection, cairo::FontSet& fonts, WindowEvents& events,
                     std::string_view sessionClientId)
    : connection_(connection),
      fonts_(fonts),
      events_(events),
      sessionClientId_(sessionClientId),
      geometry_(*this, connection.Scale(), {0, 0, kDefaultWidth, kDefaultHeight}) {
  geometry_.Begin(EstimateFrame(connection_));
}

X11Window::~X11Window() {
  if (window_) connection_.Unregister(window_.get());
}

void X11Window::SetCaption(std::string_view utf8) {
  caption_ = utf8;
  if (window_) SetTitle(connection_, window_.get(), caption_);
}

void X11Window::Create() {
  const ClientGeometry& at = geometry_.Client();
  window_ = CreateTopLevel(connection_, at, kEventMask);
  presenter_.emplace(connection_, window_.get(), fonts_, events_, at.Width, at.Height);
  connection_.Register(window_.get(), *this);
  AnnounceClient(connection_, window_.get(), presenter_->SyncCounterId(), sessionClientId_);
  SetTitle(connection_, window_.get(), caption_);
  geometry_.Created();
}

TSizeF X11Window::ClientSize() const {
  const auto scale = static_cast<float>(connection_.Scale());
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
  XMapRaised(connection_.Get(), window_.get());
  if (connection_.WindowManagerSupports(connection_.Atoms().NetActiveWindow))
    RequestActivation(connection_, window_.get());
  XFlush(connection_.Get());
}

void X11Window::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case Expose: {
      const XExposeEvent& e = event.xexpose;
      presenter_->Exposed({e.x, e.y, e.x + e.width, e.y + e.height});
      break;
    }
    case ConfigureNotify: {
      const XConfigureEvent& e = event.xconfigure;
      presenter_->Configured(e.width, e.height);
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
  const bool intoFrame = event.parent != connection_.Root();
  std::optional<FrameExtents> frame = ReadFrameExtents(connection_, window_.get());
  // A manager that never sets extents frames with none that count.
  if (!frame && !connection_.WindowManagerSupports(connection_.Atoms().NetFrameExtents))
    frame = FrameExtents{};
  geometry_.Reparented(intoFrame, event.x, event.y, frame);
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
  if (event.message_type != atoms.WmProtocols) return;
  const auto protocol = static_cast<::Atom>(event.data.l[0]);
  if (protocol == atoms.WmDeleteWindow)
    events_.CloseRequested();
  else if (protocol == atoms.NetWmSyncRequest)
    presenter_->SyncRequested(event.data.l[2], event.data.l[3]);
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
