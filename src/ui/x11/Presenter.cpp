#include "ui/x11/Presenter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ui/posix/System.h"

namespace ui::x11 {

namespace {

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

// The back buffer's most pixels: 2 MiB at 32 bits. A second hand's frame at 2000 × 2000
// pixels fits whole; a larger frame is painted in pieces of at most this many.
constexpr std::int64_t kBufferPixels = std::int64_t{1} << 19;

std::int64_t Pixels(const PixelRect& r) { return std::int64_t{r.Width()} * r.Height(); }

// A side of a pixmap that is to hold `needed` pixels: the one it has where that is enough, or
// else, once it has one, an eighth more than needed, so that a window dragged larger does not
// need a new pixmap at every step.
int SideFor(int needed, int held) {
  if (needed <= held) return held;
  return held == 0 ? needed : needed + needed / 8;
}

// Frames drawn at one size before the base, kept at the largest size of a drag, is made again
// at the window's: at two ticks a second, a drag has ended by then.
constexpr int kSettledFrames = 4;

}  // namespace

Presenter::Presenter(const Connection& connection, ::Window window, cairo::FontSet& fonts,
                     WindowEvents& events, int width, int height)
    : events_(events),
      display_(connection.Get()),
      window_(window),
      root_(connection.Root()),
      scale_(connection.Scale()),
      buffer_(connection.Get(), window, Content::Opaque, scale_, fonts),
      base_(connection.Get(), window, Content::Opaque, scale_, fonts),
      top_(connection.Get(), window, Content::WithAlpha, scale_, fonts),
      sync_(connection.Get()),
      width_(width),
      height_(height),
      tracePaint_(TracingPaint()) {}

// Unseen, the damage is only gathered, in one rectangle: a hidden clock's ticks cost little
// more than waking, and the first frame once it shows paints all that changed.
void Presenter::Invalidate(const TRectF& area) {
  if (Hidden())
    unseen_ = Union(unseen_, area);
  else
    dirty_.Add(Intersect(PixelsCovering(area, scale_), Whole()));
}

bool Presenter::InvalidateAllIfHidden() {
  if (!Hidden()) return false;
  unseen_ = UnitsOf(Whole(), scale_);
  return true;
}

void Presenter::Exposed(const PixelRect& area) { dirty_.Add(Intersect(area, Whole())); }

void Presenter::Configured(int width, int height) {
  sync_.Configured();
  // A move may bring a part of the window onto the root that nothing was drawn on; under a
  // compositor no exposure tells of it.
  if (buffer_.CanPaint() && buffer_.Direct()) dirty_.Add(Whole());
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  dirty_.Clear();
  dirty_.Add(Whole());
}

// The manager's sync request is answered after the frame for the new size is drawn, or at
// once when nothing is to be drawn.
void Presenter::Update() {
  PaintDue();
  sync_.Acknowledge();
}

// Painting waits while nobody can see the window; the damage is kept for later.
void Presenter::PaintDue() {
  if (Hidden()) return;
  if (!unseen_.IsEmpty()) {
    dirty_.Add(Intersect(PixelsCovering(unseen_, scale_), Whole()));
    unseen_ = {};
  }
  if (dirty_.IsEmpty()) return;
  FitBuffers();
  PaintDirty();
  if (tracePaint_ && !copied_.empty()) TraceCopies(copied_);
}

// While the window is resized the pixmaps are kept at the largest size it has had, as making
// a pixmap costs the server its clearing; once the size has held for a few frames, the base
// is made again at the window's size.
void Presenter::FitBuffers() {
  if (fitted_ == Whole()) {
    if (framesAtSize_ == kSettledFrames || ++framesAtSize_ < kSettledFrames ||
        (base_.HeldWidth() <= width_ && base_.HeldHeight() <= height_))
      return;
    base_.Fit(Whole());
    top_.Release();
  } else {
    fitted_ = Whole();
    framesAtSize_ = 0;
    dirty_.Clear();
    dirty_.Add(Whole());
    if (buffer_.Direct()) buffer_.Release();
    drawnOnRoot_ = {};
    base_.Hold(Whole(), SideFor(width_, base_.HeldWidth()), SideFor(height_, base_.HeldHeight()));
  }
  kept_.reset();
  // Without a base each piece would paint all the face: the window is drawn on directly, the
  // server clipping to what shows.
  if (!base_.CanPaint()) buffer_.FitWindow(Whole());
}

// The dirty rectangles from the top down, as few pieces as the buffer's measure allows, each
// painted and copied to the window in one; a rectangle larger than that goes in bands of rows.
// The damage waits for a buffer the server can give.
void Presenter::PaintDirty() {
  copied_.clear();
  if (buffer_.CanPaint() && buffer_.Direct()) {
    // What lies off the root never shows, and the server would make its masks for all of the
    // face all the same: for a window of 32767 pixels a side, for minutes on a busy machine.
    const PixelRect onRoot = OnRoot();
    if (onRoot != drawnOnRoot_) dirty_.Add(onRoot);
    drawnOnRoot_ = onRoot;
    for (const PixelRect& r : dirty_.Rects())
      if (const PixelRect part = Intersect(r, onRoot); !part.IsEmpty()) copied_.push_back(part);
    dirty_.Clear();
    if (copied_.empty()) return;
    PaintFrame(buffer_.Painter(), copied_);
    buffer_.CopyToWindow(copied_);
    return;
  }
  piece_.clear();
  PixelRect bounds;  // of piece_
  const auto paintPiece = [&] {
    if (piece_.empty()) return true;
    if (!PlaceBuffer(bounds)) return false;
    PaintFrame(buffer_.Painter(), piece_);
    buffer_.CopyToWindow(piece_);
    copied_.insert(copied_.end(), piece_.begin(), piece_.end());
    piece_.clear();
    bounds = {};
    return true;
  };
  rects_ = dirty_.Rects();
  std::ranges::sort(rects_, {}, &PixelRect::Top);
  for (const PixelRect& r : rects_) {
    if (Pixels(Union(bounds, r)) > kBufferPixels && !paintPiece()) return;
    if (Pixels(r) <= kBufferPixels) {
      piece_.push_back(r);
      bounds = Union(bounds, r);
      continue;
    }
    const auto rows =
        static_cast<std::int32_t>(std::max<std::int64_t>(1, kBufferPixels / r.Width()));
    for (std::int32_t top = r.Top; top < r.Bottom; top += rows) {
      piece_.push_back({r.Left, top, r.Right, std::min(r.Bottom, top + rows)});
      bounds = piece_.back();
      if (!paintPiece()) return;
    }
  }
  if (!paintPiece()) return;
  dirty_.Clear();
}

// Kept at the largest area a frame needed, within the buffer's measure. Past that, it is made
// as large as the measure allows in the area's proportions, so that the frames after it, of
// a like shape as the second hand sweeps on, fit it too.
bool Presenter::PlaceBuffer(const PixelRect& area) {
  if (buffer_.CanPaint() && buffer_.Direct()) return true;
  int width = SideFor(area.Width(), buffer_.HeldWidth());
  int height = SideFor(area.Height(), buffer_.HeldHeight());
  if (std::int64_t{width} * height > kBufferPixels) {
    const double grow =
        std::sqrt(static_cast<double>(kBufferPixels) / static_cast<double>(Pixels(area)));
    width = std::clamp(static_cast<int>(area.Width() * grow), area.Width(), width_);
    height = std::clamp(static_cast<int>(kBufferPixels / width), area.Height(), height_);
  }
  buffer_.Hold(area, width, height);
  if (!buffer_.CanPaint()) buffer_.FitWindow(Whole());
  return buffer_.CanPaint();
}

PixelRect Presenter::OnRoot() const {
  ::Window child = 0, root = 0;
  int x = 0, y = 0, rootX = 0, rootY = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XTranslateCoordinates(display_, window_, root_, 0, 0, &x, &y, &child) ||
      !XGetGeometry(display_, root_, &root, &rootX, &rootY, &width, &height, &border, &depth))
    return Whole();
  return Intersect(Whole(), {-x, -y, static_cast<int>(width) - x, static_cast<int>(height) - y});
}

// One paint for all the rectangles, under a clip by them all: the server is sent each copy
// once and each line in bands of rows, so its masks stay small without a request a rectangle.
// A top layer that could not be kept is painted with each frame.
void Presenter::PaintFrame(XRenderCanvas& canvas, const std::vector<PixelRect>& area) {
  const bool onBase = base_.CanPaint();
  const TLayerPlan plan = events_.LayerPlan();
  if (onBase && plan != kept_) PaintLayers(plan);
  const TRectF units = UnitsOf(BoundsOf(area), scale_);
  canvas.Save();
  canvas.ClipPixels(area);
  if (!onBase) {
    events_.Paint(canvas, units, TPaintSpan::Everything());
  } else {
    canvas.CopyPixels(base_.Painter());
    events_.Paint(canvas, units, plan.Middle());
    if (top_.CanPaint())
      canvas.ComposePixels(top_.Painter());
    else
      events_.Paint(canvas, units, plan.Top());
  }
  canvas.Restore();
}

// The top layer's pixmap covers only the pixels its controls may touch.
void Presenter::PaintLayers(const TLayerPlan& plan) {
  kept_ = plan;
  events_.Paint(base_.Painter(), UnitsOf(Whole(), scale_), plan.Base());
  const PixelRect top = Intersect(PixelsCovering(plan.TopArea, scale_), Whole());
  if (top.IsEmpty()) {
    top_.Release();
    return;
  }
  top_.Hold(top, SideFor(top.Width(), top_.HeldWidth()), SideFor(top.Height(), top_.HeldHeight()));
  if (!top_.CanPaint()) return;
  top_.Painter().Clear();
  events_.Paint(top_.Painter(), UnitsOf(top, scale_), plan.Top());
}

}  // namespace ui::x11
