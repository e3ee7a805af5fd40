// The cheapest X client that shows a clock's second hand as the clock does: a window of the
// given size at the top-left corner; a kept picture of the rest (the face's colour, the minute
// and hour hands, the hub), painted again once a minute; every 500 ms it reads the local time, and
// in a new second copies the kept picture over the second hand's old and new places on the window
// and draws the hand there with XRender trapezoids. bench/idle.sh measures it as the floor of
// drawing a tick. Usage: trap WIDTH HEIGHT
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <numbers>

#include "ui/x11/render/LineTrapezoids.h"

namespace {

using ui::x11::DeviceBox;
using ui::x11::DevicePoint;

// A hand's length from the centre and its full width, in pixels.
struct Hand {
  double Length = 0, Thickness = 0;
};

// The hand's rectangle at `degrees` (clockwise from 3 o'clock) from the centre.
std::array<DevicePoint, 4> Corners(DevicePoint centre, const Hand& hand, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  const double dx = std::cos(a), dy = std::sin(a);
  // (nx, ny) is the direction turned a quarter turn and scaled to half the thickness, so the two
  // long sides lie that far either side of the axis. At -90 degrees (12 o'clock), dx = 0 and dy =
  // -1, so the offset is (Thickness / 2, 0) and the tip is Length above the centre.
  const double nx = -dy * hand.Thickness / 2, ny = dx * hand.Thickness / 2;
  const DevicePoint tip{centre.X + dx * hand.Length, centre.Y + dy * hand.Length};
  return {{{centre.X + nx, centre.Y + ny},
           {tip.X + nx, tip.Y + ny},
           {tip.X - nx, tip.Y - ny},
           {centre.X - nx, centre.Y - ny}}};
}

// The smallest whole-pixel rectangle touching every corner. Left and top are floored and right and
// bottom ceiled: x from 10.3 to 20.6 gives x 10, width 11. Coordinates must fit the protocol's
// 16-bit fields.
XRectangle Covering(const std::array<DevicePoint, 4>& corners) {
  double left = corners[0].X, right = left, top = corners[0].Y, bottom = top;
  for (const DevicePoint& p : corners) {
    left = std::min(left, p.X), right = std::max(right, p.X);
    top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
  }
  const int l = static_cast<int>(std::floor(left)), t = static_cast<int>(std::floor(top));
  return {static_cast<short>(l), static_cast<short>(t),
          static_cast<unsigned short>(std::ceil(right) - l),
          static_cast<unsigned short>(std::ceil(bottom) - t)};
}

// XRender takes coordinates as 16.16 fixed point.
XFixed Fixed(double v) { return XDoubleToFixed(v); }

class Face {
 public:
  Face(Display* display, ::Window window, int width, int height)
      : display_(display),
        width_(width),
        height_(height),
        centre_{width / 2.0, height / 2.0},
        second_{0.45 * std::min(width, height), std::max(1.0, std::min(width, height) / 100.0)},
        minute_{0.4 * std::min(width, height), 2 * second_.Thickness},
        hour_{0.25 * std::min(width, height), 3 * second_.Thickness} {
    const int screen = DefaultScreen(display);
    // The window and the kept pixmap share the default visual's depth, so one picture format
    // serves both.
    XRenderPictFormat* format = XRenderFindVisualFormat(display, DefaultVisual(display, screen));
    // An 8-bit alpha mask lets trapezoid edges be drawn with partial coverage.
    mask_ = XRenderFindStandardFormat(display, PictStandardA8);
    window_ = XRenderCreatePicture(display, window, format, 0, nullptr);
    rest_ =
        XCreatePixmap(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                      static_cast<unsigned>(DefaultDepth(display, screen)));
    restPicture_ = XRenderCreatePicture(display, rest_, format, 0, nullptr);
    const XRenderColor black{0, 0, 0, 0xffff}, red{0xffff, 0, 0, 0xffff};
    // Solid fills serve as the source pictures when drawing hands.
    black_ = XRenderCreateSolidFill(display, &black);
    red_ = XRenderCreateSolidFill(display, &red);
  }

  // Every 500 ms: what changed with the local time.
  void Tick() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The fields start at -1, so the first call takes this branch too. A new minute or hour
    // repaints the kept picture and then the whole window, with the second hand at the current
    // second.
    if (local.tm_min != minute_shown_ || local.tm_hour != hour_shown_) {
      minute_shown_ = local.tm_min, hour_shown_ = local.tm_hour;
      second_shown_ = local.tm_sec;
      PaintRest();
      ShowAll();
    } else if (local.tm_sec != second_shown_) {
      // This must be computed before second_shown_ changes, since SecondAngle reads it.
      const XRectangle old = Covering(Corners(centre_, second_, SecondAngle()));
      second_shown_ = local.tm_sec;
      const XRectangle shown = Covering(Corners(centre_, second_, SecondAngle()));
      // PictOpSrc copies the kept picture, erasing the old hand and restoring any minute or hour
      // hand beneath the new one, before the new hand is drawn on top.
      for (const XRectangle& r : {old, shown})
        XRenderComposite(display_, PictOpSrc, restPicture_, None, window_, r.x, r.y, 0, 0, r.x, r.y,
                         r.width, r.height);
      DrawSecondHand();
    }
    // Requests stay in Xlib's buffer until flushed; the main loop's poll does not flush them.
    XFlush(display_);
  }

  void ShowAll() {
    XRenderComposite(display_, PictOpSrc, restPicture_, None, window_, 0, 0, 0, 0, 0, 0,
                     static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    DrawSecondHand();
    XFlush(display_);
  }

 private:
  // Second 0 gives -90 (up) and second 15 gives 0 (3 o'clock).
  double SecondAngle() const { return second_shown_ * 6.0 - 90; }

  void PaintRest() {
    const XRenderColor white{0xffff, 0xffff, 0xffff, 0xffff};
    XRenderFillRectangle(display_, PictOpSrc, restPicture_, &white, 0, 0,
                         static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    // At 14:30, hour is 2.5, so the hand stands at 2.5 × 30 - 90 = -15 degrees.
    const double hour = hour_shown_ % 12 + minute_shown_ / 60.0;
    Draw(restPicture_, black_, Corners(centre_, hour_, hour * 30 - 90));
    Draw(restPicture_, black_, Corners(centre_, minute_, minute_shown_ * 6.0 - 90));
    // The hub, where the hands meet.
    const XRenderColor black{0, 0, 0, 0xffff};
    // With an hour hand 4.8 thick, hub is 5, giving a 10 × 10 square around the truncated centre.
    const auto hub = static_cast<int>(std::ceil(hour_.Thickness));
    XRenderFillRectangle(display_, PictOpSrc, restPicture_, &black,
                         static_cast<int>(centre_.X) - hub, static_cast<int>(centre_.Y) - hub,
                         static_cast<unsigned>(2 * hub), static_cast<unsigned>(2 * hub));
  }

  void DrawSecondHand() { Draw(window_, red_, Corners(centre_, second_, SecondAngle())); }

  void Draw(::Picture target, ::Picture colour, const std::array<DevicePoint, 4>& corners) {
    const double inf = std::numeric_limits<double>::infinity();
    // An unbounded box leaves the rectangle unclipped. The result holds Count trapezoids in a
    // fixed-size Items array.
    const ui::x11::Trapezoids pieces =
        ui::x11::TrapezoidsWithin(corners, DeviceBox{-inf, -inf, inf, inf});
    // Sized to Items' full capacity; only the first Count entries are filled and sent.
    std::array<XTrapezoid, pieces.Items.size()> traps{};
    for (std::size_t i = 0; i < pieces.Count; ++i) {
      const ui::x11::Trapezoid& t = pieces.Items[i];
      // Each side edge is given as the line through its x at the top and its x at the bottom.
      traps[i] = {Fixed(t.Top),
                  Fixed(t.Bottom),
                  {{Fixed(t.LeftAtTop), Fixed(t.Top)}, {Fixed(t.LeftAtBottom), Fixed(t.Bottom)}},
                  {{Fixed(t.RightAtTop), Fixed(t.Top)}, {Fixed(t.RightAtBottom), Fixed(t.Bottom)}}};
    }
    // PictOpOver blends the colour through the A8 coverage onto what is already there.
    XRenderCompositeTrapezoids(display_, PictOpOver, colour, target, mask_, 0, 0, traps.data(),
                               static_cast<int>(pieces.Count));
  }

  Display* display_;
  int width_, height_;
  DevicePoint centre_;
  Hand second_, minute_, hour_;
  XRenderPictFormat* mask_;
  ::Picture window_;
  ::Pixmap rest_;
  ::Picture restPicture_, black_, red_;
  // Each holds the time the kept picture and second hand were last drawn for; -1 forces the first
  // full paint.
  int second_shown_ = -1, minute_shown_ = -1, hour_shown_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: trap WIDTH HEIGHT\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("trap: cannot open the display\n", stderr);
    return 1;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  XSetWindowAttributes attributes{};
  // No background: the server leaves exposed areas as they are rather than clearing them, so only
  // ShowAll paints them.
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask;
  const ::Window window =
      XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixmap | CWEventMask, &attributes);
  Face face(display, window, width, height);
  // This fills the kept picture before mapping. The Expose that mapping brings then has ShowAll
  // copy it to the screen.
  face.Tick();
  XMapWindow(display, window);
  XFlush(display);
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  // Events Xlib has read already do not show on the socket.
  for (;;) {
    bool exposed = false;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      // However many Expose events are queued, the window is repainted once.
      exposed = exposed || event.type == Expose;
    }
    if (exposed) face.ShowAll();
    // The timeout fires only after 500 ms with nothing to read; any arriving event sends the loop
    // back to drain the queue first.
    if (poll(&connection, 1, 500) == 0) face.Tick();
  }
}
