/*
 * Keeps a picture of an area of the window in a server pixmap, with a Cairo XRender surface and a
 * canvas over it, or draws straight on the window. Fit, Hold and FitWindow either move the
 * existing canvas to a new area by shifting Cairo's device offset, or release the canvas, surface
 * and pixmap and make pixmap, surface and canvas anew in that order. CopyToWindow flushes Cairo's
 * drawing and copies the changed rectangles out to the window.
 */
#include "ui/x11/render/BackBuffer.h"

#include <cairo-xlib-xrender.h>
#include <cairo-xlib.h>

#include <algorithm>
#include <cstdint>

#include "ui/x11/render/CheckedPixmap.h"
#include "ui/x11/render/XRectangle.h"

namespace ui::x11 {

namespace {

GcHandle CopyGc(Display* display, ::Window window) {
  // Copies from a pixmap we own always succeed whole, so NoExpose events would only wake the loop.
  XGCValues values{};
  values.graphics_exposures = False;
  return {display, XCreateGC(display, window, GCGraphicsExposures, &values)};
}

}  // namespace

BackBuffer::BackBuffer(Display* display, ::Window window, Content content, double scale,
                       cairo::FontSet& fonts)
    : display_(display),
      window_(window),
      content_(content),
      depth_(content == Content::Opaque ? DefaultDepth(display, DefaultScreen(display)) : 32),
      scale_(scale),
      fonts_(fonts),
      gc_(CopyGc(display, window)),
      clippedGc_(CopyGc(display, window)) {}

bool BackBuffer::AllocatePixmap(int width, int height) {
  // Past a few screens' worth, painting the whole picture costs the server more than the
  // few visible pixels are worth.
  const int screen = DefaultScreen(display_);
  // On a 1920×1080 screen the budget is 8,294,400 pixels; 64-bit sums keep width × height from
  // overflowing an int.
  const std::int64_t budget =
      std::int64_t{4} * DisplayWidth(display_, screen) * DisplayHeight(display_, screen);
  if (std::int64_t{width} * height > budget) return false;
  pixmap_ = CreateCheckedPixmap(display_, window_, depth_, width, height);
  // Set even when the server refuses; Holds checks CanPaint first, so a refused size never counts
  // as held.
  heldWidth_ = width;
  heldHeight_ = height;
  return static_cast<bool>(pixmap_);
}

BackBuffer::~BackBuffer() { Release(); }

// Cairo lets go of the pixmap before it is freed.
void BackBuffer::Release() {
  // The canvas refers to the surface, so it goes first; finishing the surface makes Cairo send
  // pending drawing and drop the drawable before the pixmap is freed.
  canvas_.reset();
  if (surface_) cairo_surface_finish(surface_.get());
  surface_.reset();
  pixmap_ = {};
}

void BackBuffer::Fit(const PixelRect& area) {
  // Unlike Hold, only a pixmap of exactly the area's size is reused.
  if (Holds(area) && area.Width() == heldWidth_ && area.Height() == heldHeight_) {
    MoveTo(area);
    return;
  }
  Release();
  area_ = area;
  if (AllocatePixmap(area.Width(), area.Height()))
    MakeCanvas(pixmap_.get(), area.Width(), area.Height());
}

void BackBuffer::Hold(const PixelRect& area, int width, int height) {
  if (Holds(area)) {
    MoveTo(area);
    return;
  }
  Release();
  // MakeCanvas below takes heldWidth_ and heldHeight_, which the last AllocatePixmap call set to
  // whichever size was tried last.
  area_ = area;
  // The room to spare is given up before the area itself.
  if (AllocatePixmap(std::max(width, area.Width()), std::max(height, area.Height())) ||
      AllocatePixmap(area.Width(), area.Height()))
    MakeCanvas(pixmap_.get(), heldWidth_, heldHeight_);
}

void BackBuffer::FitWindow(const PixelRect& whole) {
  if (CanPaint() && Direct() && area_ == whole) return;
  Release();
  area_ = whole;
  MakeCanvas(window_, whole.Width(), whole.Height());
}

void BackBuffer::MakeCanvas(::Drawable target, int width, int height) {
  XRenderPictFormat* format = Format();
  if (format == nullptr) return;
  surface_ = CreateSurface(target, *format, width, height);
  // A failed surface leaves canvas_ empty, so CanPaint is false and the next call makes everything
  // anew.
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_surface_set_device_scale(surface_.get(), scale_, scale_);
  // With an area at left 100, top 50, window pixel (100, 50) lands on the pixmap's (0, 0).
  cairo_surface_set_device_offset(surface_.get(), -area_.Left, -area_.Top);
  canvas_.emplace(display_, target, *format, *surface_, fonts_, scale_, area_);
}

void BackBuffer::MoveTo(const PixelRect& area) {
  area_ = area;
  // Only reached when Holds passed, so surface_ and canvas_ both exist.
  cairo_surface_set_device_offset(surface_.get(), -area.Left, -area.Top);
  canvas_->MoveTo(area_);
}

XRenderPictFormat* BackBuffer::Format() const {
  if (content_ == Content::Opaque)
    return XRenderFindVisualFormat(display_, DefaultVisual(display_, DefaultScreen(display_)));
  // Matches the depth of 32 chosen for buffers with alpha.
  return XRenderFindStandardFormat(display_, PictStandardARGB32);
}

cairo::SurfacePtr BackBuffer::CreateSurface(::Drawable target, XRenderPictFormat& format,
                                             int width, int height) const {
  const int screen = DefaultScreen(display_);
  if (content_ == Content::Opaque)
    return cairo::SurfacePtr(cairo_xlib_surface_create(
        display_, target, DefaultVisual(display_, screen), width, height));
  return cairo::SurfacePtr(cairo_xlib_surface_create_with_xrender_format(
      display_, target, ScreenOfDisplay(display_, screen), &format, width, height));
}

void BackBuffer::CopyToWindow(std::span<const PixelRect> area) {
  // Flushed even when direct, since Cairo may still hold drawing for the window.
  cairo_surface_flush(surface_.get());
  if (Direct() || area.empty()) return;
  GC gc = gc_.get();
  // With one rectangle the bounds are that rectangle and no clip is needed; with several, the
  // bounding box is copied but the clip keeps it to the rectangles.
  if (area.size() > 1) {
    copied_.clear();
    for (const PixelRect& r : area) copied_.push_back(XRectangleOf(r));
    XSetClipRectangles(display_, clippedGc_.get(), 0, 0, copied_.data(),
                       static_cast<int>(copied_.size()), Unsorted);
    gc = clippedGc_.get();
  }
  const PixelRect bounds = BoundsOf(area);
  // Source coordinates are window coordinates less the area's origin: bounds at left 120 on an
  // area at left 100 copy from pixmap x 20.
  XCopyArea(display_, pixmap_.get(), window_, gc, bounds.Left - area_.Left, bounds.Top - area_.Top,
            static_cast<unsigned>(bounds.Width()), static_cast<unsigned>(bounds.Height()),
            bounds.Left, bounds.Top);
}

}  // namespace ui::x11
