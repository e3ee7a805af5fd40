#include "ui/x11/Presenter.h"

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

}  // namespace

Presenter::Presenter(const Connection& connection, ::Window window, cairo::FontSet& fonts,
                     WindowEvents& events, int width, int height)
    : events_(events),
      scale_(connection.Scale()),
      buffer_(connection.Get(), window, Content::Opaque, scale_, fonts, TooLarge::DrawOnWindow),
      base_(connection.Get(), window, Content::Opaque, scale_, fonts, TooLarge::DrawNothing),
      top_(connection.Get(), window, Content::WithAlpha, scale_, fonts, TooLarge::DrawNothing),
      sync_(connection.Get()),
      width_(width),
      height_(height),
      tracePaint_(TracingPaint()) {}

void Presenter::Invalidate(const TRectF& area) {
  dirty_.Add(Intersect(PixelsCovering(area, scale_), Whole()));
}

void Presenter::Exposed(const PixelRect& area) { exposed_.Add(area); }

void Presenter::Configured(int width, int height) {
  sync_.Configured();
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
  if (!viewable_ || obscured_ || (dirty_.IsEmpty() && exposed_.IsEmpty())) return;
  FitBuffers();
  // The damage waits for a size the buffer can be made at.
  if (!buffer_.CanPaint()) return;
  if (buffer_.Direct()) {
    for (const PixelRect& r : exposed_.Rects()) dirty_.Add(r);
    exposed_.Clear();
  }
  PaintDirty();
  CopyExposed();
}

// A window drawn on directly has no buffer to copy from, so it keeps no layers either.
void Presenter::FitBuffers() {
  if (buffer_.Fits(Whole())) return;
  buffer_.Fit(Whole());
  dirty_.Clear();
  dirty_.Add(Whole());
  kept_.reset();
  if (buffer_.Direct()) {
    base_.Release();
    top_.Release();
  } else {
    base_.Fit(Whole());
  }
}

// What the form paints into the buffer is then copied with the exposed areas.
void Presenter::PaintDirty() {
  if (dirty_.IsEmpty()) return;
  PaintFrame(buffer_.Painter(), dirty_.Rects());
  if (!buffer_.Direct()) {
    // Coalesced already: added one by one, they would stay as they are.
    if (exposed_.IsEmpty())
      exposed_ = dirty_;
    else
      for (const PixelRect& r : dirty_.Rects()) exposed_.Add(r);
  }
  dirty_.Clear();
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
  top_.Fit(top);
  if (!top_.CanPaint()) return;
  top_.Painter().Clear();
  events_.Paint(top_.Painter(), UnitsOf(top, scale_), plan.Top());
}

void Presenter::CopyExposed() {
  copied_.clear();
  for (const PixelRect& r : exposed_.Rects())
    if (const PixelRect visible = Intersect(r, Whole()); !visible.IsEmpty())
      copied_.push_back(visible);
  exposed_.Clear();
  buffer_.CopyToWindow(copied_);
  if (tracePaint_ && !copied_.empty()) TraceCopies(copied_);
}

}  // namespace ui::x11
