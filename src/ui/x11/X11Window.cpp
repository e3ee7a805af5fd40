#include "ui/x11/X11Window.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/posix/System.h"
#include "ui/x11/WmProperties.h"

namespace ui::x11 {

namespace {

using namespace std::chrono_literals;

// How long a setter waits for the window manager's answer before it goes on without it.
constexpr auto kAnswerTimeout = 500ms;
constexpr auto kQuietSpell = 50ms;
// Before the program sizes it; the window manager chooses where it goes.
constexpr int kDefaultWidth = 320, kDefaultHeight = 240;

constexpr int kBandHeight = 256;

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

bool TracingPaint() {
  const char* value = std::getenv("CLOCK_TRACE_PAINT");
  return value != nullptr && std::string_view(value) == "1";
}

// "paint 10:08:31.002 L,T,WxH ...": the local time, then each rectangle copied to the window.
void TraceCopies(const std::vector<PixelRect>& copied) {
  const TTimeOfDay now = LocalTimeOfDay();
  char line[64];
  std::snprintf(line, sizeof line, "paint %02u:%02u:%02u.%03u", now.Hour, now.Minute, now.Second,
                now.Millisecond);
  std::string text = line;
  for (const PixelRect& r : copied) {
    std::snprintf(line, sizeof line, " %d,%d,%dx%d", r.Left, r.Top, r.Width(), r.Height());
    text += line;
  }
  text += '\n';
  std::fputs(text.c_str(), stderr);
}

}  // namespace

X11Window::X11Window(Connection& connection, cairo::FontSet& fonts, WindowEvents& events)
    : connection_(connection),
      fonts_(fonts),
      events_(events),
      window_(CreateTopLevel(connection)),
      buffer_(connection.Get(), window_.get(), DefaultVisual(connection.Get(), connection.Screen()),
              DefaultDepth(connection.Get(), connection.Screen()), connection.Scale(), fonts),
      sync_(connection.Get()),
      client_{0, 0, kDefaultWidth, kDefaultHeight},
      tracePaint_(TracingPaint()) {
  connection_.Register(window_.get(), *this);
  AnnounceClient(connection_, window_.get(), sync_.Id());
  // Knowing the frame before the window shows lets the first placement count it.
  if (connection_.WindowManagerSupports(connection_.Atoms().NetRequestFrameExtents)) {
    RequestFrameExtents(connection_, window_.get());
    connection_.WaitUntil([this] { return frame_ != FrameExtents{}; }, kAnswerTimeout);
  }
  UpdateNormalHints();
  reporting_ = true;
}

X11Window::~X11Window() { connection_.Unregister(window_.get()); }

void X11Window::SetCaption(std::string_view utf8) { SetTitle(connection_, window_.get(), utf8); }

void X11Window::SetBounds(const TWindowRect& outer) {
  requestedOuter_ = outer;
  if (outer == OuterRect(client_, frame_, framed_)) {
    reported_ = outer;  // the form holds its request, which is how things are
    return;
  }
  if (!placed_) {
    placed_ = true;
    UpdateNormalHints();
  }
  Reconfigure(outer, CWX | CWY | CWWidth | CWHeight);
}

void X11Window::UpdateNormalHints() {
  SetNormalHints(connection_, window_.get(), placed_,
                 MinimumClientSize(connection_.Scale(), frame_));
}

void X11Window::SetClientSize(std::int32_t width, std::int32_t height) {
  requestedOuter_.reset();
  const double scale = connection_.Scale();
  TWindowRect target = OuterRect(client_, frame_, framed_);
  target.Width = OuterPixels(width, scale, frame_.Left + frame_.Right);
  target.Height = OuterPixels(height, scale, frame_.Top + frame_.Bottom);
  if (target == OuterRect(client_, frame_, framed_)) {
    ReportBounds();
    return;
  }
  Reconfigure(target, CWWidth | CWHeight);
}

void X11Window::Reconfigure(const TWindowRect& target, unsigned valueMask) {
  const ClientGeometry request = ClientRequest(target, frame_);
  SendConfigure(request, valueMask);
  answered_ = false;
  const int noticesBefore = notices_;
  const auto settled = [&] { return answered_ || OuterRect(client_, frame_, framed_) == target; };
  // Not every manager follows its changes with a notice of its own, so a quiet spell after
  // the server's notices counts as the answer too.
  const Clock::time_point deadline = Clock::now() + kAnswerTimeout;
  for (int seen = notices_; !connection_.WaitUntil(settled, kQuietSpell); seen = notices_) {
    if (notices_ != noticesBefore && notices_ == seen) break;
    if (Clock::now() >= deadline) break;
  }
  if (notices_ != noticesBefore || settled()) {
    // Reported once more if it was refused: the form may hold the request.
    const TWindowRect outer = OuterRect(client_, frame_, framed_);
    if (outer != reported_ || outer != target) {
      reported_ = outer;
      events_.BoundsChanged(outer);
    }
    return;
  }
  // No answer yet: the form goes on with the request, not with the geometry it replaces,
  // so that its next request builds on this one. The answer is reported when it comes.
  unanswered_.emplace(request.Width, request.Height);
  if (target == reported_) return;
  reported_ = target;
  events_.BoundsChanged(target);
}

void X11Window::SendConfigure(const ClientGeometry& request, unsigned valueMask) {
  XWindowChanges changes{};
  changes.x = request.X;
  changes.y = request.Y;
  changes.width = request.Width;
  changes.height = request.Height;
  XConfigureWindow(connection_.Get(), window_.get(), valueMask, &changes);
}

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

void X11Window::Invalidate(const TRectF& area) {
  dirty_.Add(Intersect(PixelsCovering(area, connection_.Scale()), Whole()));
}

void X11Window::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case Expose:
      exposed_.Add({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                    event.xexpose.y + event.xexpose.height});
      break;
    case ConfigureNotify:
      Configured(event.xconfigure);
      break;
    case ReparentNotify:
      Reparented(event.xreparent);
      break;
    case MapNotify:
      viewable_ = true;
      break;
    case UnmapNotify:
      viewable_ = false;
      break;
    case VisibilityNotify:
      obscured_ = event.xvisibility.state == VisibilityFullyObscured;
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

// ICCCM: the server's notices carry coordinates in the parent, which is the frame once the
// window is managed; the manager's own (synthetic) ones carry root coordinates. Each request
// is answered by the server's notice while the window is unmanaged, by the manager's after.
void X11Window::Configured(const XConfigureEvent& event) {
  sync_.Configured();
  if (event.width != client_.Width || event.height != client_.Height) {
    client_.Width = event.width;
    client_.Height = event.height;
    dirty_.Clear();
    dirty_.Add(Whole());
  }
  const bool fromManager = event.send_event != False;
  // A manager's notice about a window it does not manage yet only guesses at a frame.
  if (!fromManager || framed_) {
    if (fromManager == framed_) {
      client_.X = event.x;
      client_.Y = event.y;
    } else {
      FindRootPosition();
    }
    // A late answer to a request given up on must not pass for that of a newer one.
    if (unanswered_ == std::pair{event.width, event.height}) {
      unanswered_.reset();
    } else {
      ++notices_;
      answered_ = answered_ || fromManager == framed_;
    }
  }
  ReportBounds();
}

void X11Window::Reparented(const XReparentEvent& event) {
  framed_ = event.parent != connection_.Root();
  if (framed_) {
    FindRootPosition();
    // Until the manager has moved the client to its place in the frame, a notice follows.
    if (event.x != frame_.Left || event.y != frame_.Top) return;
  } else {
    client_.X = event.x;
    client_.Y = event.y;
  }
  ReportBounds();
}

void X11Window::FindRootPosition() {
  ::Window child = 0;
  XTranslateCoordinates(connection_.Get(), window_.get(), connection_.Root(), 0, 0, &client_.X,
                        &client_.Y, &child);
}

void X11Window::PropertyChanged(const XPropertyEvent& event) {
  const AtomSet& atoms = connection_.Atoms();
  if (event.atom == atoms.NetFrameExtents) {
    const FrameExtents before = frame_;
    frame_ = ReadFrameExtents(connection_, window_.get());
    if (frame_ != before) UpdateNormalHints();
    // Not managed yet, the window makes room for the frame it will get within the outer
    // rectangle the program asked for.
    if (!framed_ && requestedOuter_) {
      const ClientGeometry fit = ClientRequest(*requestedOuter_, frame_);
      if (fit.Width != client_.Width || fit.Height != client_.Height) {
        SendConfigure(fit, CWWidth | CWHeight);
        return;
      }
    }
    ReportBounds();
  } else if (event.atom == atoms.NetWmState || event.atom == atoms.WmState) {
    ReportState();
  }
}

void X11Window::MessageReceived(const XClientMessageEvent& event) {
  const AtomSet& atoms = connection_.Atoms();
  if (event.message_type != atoms.WmProtocols) return;
  const auto protocol = static_cast<::Atom>(event.data.l[0]);
  if (protocol == atoms.WmDeleteWindow)
    events_.CloseRequested();
  else if (protocol == atoms.NetWmSyncRequest)
    sync_.Expect(event.data.l[2], event.data.l[3]);
}

void X11Window::ReportBounds() {
  const TWindowRect outer = OuterRect(client_, frame_, framed_);
  if (!reporting_ || outer == reported_) return;
  reported_ = outer;
  events_.BoundsChanged(outer);
}

void X11Window::ReportState() {
  const TWindowState state = ReadWindowState(connection_, window_.get());
  if (!reporting_ || state == state_) return;
  state_ = state;
  events_.StateChanged(state);
}

// The manager's sync request is answered after the frame for the new size is drawn, or at
// once when nothing is to be drawn.
void X11Window::Update() {
  PaintDue();
  sync_.Acknowledge();
}

// Painting waits while nobody can see the window; the damage is kept for later.
void X11Window::PaintDue() {
  if (!viewable_ || obscured_ || (dirty_.IsEmpty() && exposed_.IsEmpty())) return;
  if (buffer_.Fit(client_.Width, client_.Height)) {
    dirty_.Clear();
    dirty_.Add(Whole());
  }
  // The damage waits for a size the buffer can be made at.
  if (!buffer_.CanPaint()) return;
  if (buffer_.Direct()) {
    for (const PixelRect& r : exposed_.Rects()) dirty_.Add(r);
    exposed_.Clear();
  }
  const double scale = connection_.Scale();
  for (const PixelRect& r : dirty_.Rects()) {
    // In bands, so that the server's masks for large shapes stay the size of a band.
    for (int top = r.Top; top < r.Bottom; top += kBandHeight) {
      const int bottom = std::min(top + kBandHeight, r.Bottom);
      events_.Paint(buffer_.Painter(), UnitsOf({r.Left, top, r.Right, bottom}, scale));
    }
    if (!buffer_.Direct()) exposed_.Add(r);
  }
  dirty_.Clear();
  std::vector<PixelRect> traced;
  for (const PixelRect& r : exposed_.Rects())
    if (const PixelRect visible = Intersect(r, Whole()); !visible.IsEmpty()) {
      buffer_.CopyToWindow(visible);
      if (tracePaint_) traced.push_back(visible);
    }
  exposed_.Clear();
  if (!traced.empty()) TraceCopies(traced);
}

}  // namespace ui::x11
