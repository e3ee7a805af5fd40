/*
 * Keeps an off-screen pixmap the size of the window that Cairo draws into at the desktop's scale;
 * Fit remakes it when the size changes, and CopyToWindow flushes Cairo and copies a rectangle out
 * onto the window.
 */
#include "ui/x11/BackBuffer.h"

#include <cairo-xlib.h>

#include <stdexcept>

namespace ui::x11 {

namespace {

GcHandle CopyGc(Display* display, ::Window window) {
  // Copies from a pixmap we own always succeed whole, so NoExpose events would only wake the loop.
  XGCValues values{};
  values.graphics_exposures = False;
  return {display, XCreateGC(display, window, GCGraphicsExposures, &values)};
}

}  // namespace

BackBuffer::BackBuffer(Display* display, ::Window window, Visual* visual, int depth, double scale,
                       cairo::FontSet& fonts)
    : display_(display),
      window_(window),
      visual_(visual),
      depth_(depth),
      scale_(scale),
      fonts_(fonts),
      gc_(CopyGc(display, window)) {}

BackBuffer::~BackBuffer() { Release(); }

// Cairo lets go of the pixmap before it is freed.
void BackBuffer::Release() {
  // The canvas goes first, since it draws on the surface.
  canvas_.reset();
  if (surface_) cairo_surface_finish(surface_.get());
  surface_.reset();
  pixmap_ = {};
}

bool BackBuffer::Fit(int width, int height) {
  // False keeps the buffer and its contents for an unchanged size; true means a new pixmap that
  // holds no picture yet and must be painted whole.
  if (surface_ && width == width_ && height == height_) return false;
  Release();
  width_ = width;
  height_ = height;
  pixmap_ = {display_, XCreatePixmap(display_, window_, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), static_cast<unsigned>(depth_))};
  surface_.reset(cairo_xlib_surface_create(display_, pixmap_.get(), visual_, width, height));
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cairo could not draw on the window's back buffer");
  // Callers draw in units: at scale 2, a 100-unit line covers 200 pixels of the pixmap.
  cairo_surface_set_device_scale(surface_.get(), scale_, scale_);
  canvas_.emplace(*surface_, fonts_);
  return true;
}

void BackBuffer::CopyToWindow(const PixelRect& area) {
  // Cairo's pending drawing must reach the pixmap before the server copies from it.
  cairo_surface_flush(surface_.get());
  XCopyArea(display_, pixmap_.get(), window_, gc_.get(), area.Left, area.Top,
            static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()), area.Left,
            area.Top);
}

}  // namespace ui::x11
