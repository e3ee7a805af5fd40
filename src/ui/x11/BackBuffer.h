#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <span>
#include <vector>

#include "ui/PixelRect.h"
#include "ui/cairo/CairoHandles.h"
#include "ui/cairo/FontSet.h"
#include "ui/x11/XHandles.h"
#include "ui/x11/XRenderCanvas.h"

namespace ui::x11 {

// What a buffer holds: pixels as the window shows them, or pixels with their coverage, to be
// laid over others.
enum class Content {
  Opaque,
  WithAlpha,
};

// A picture of an area of the window, kept in a pixmap on the server: Cairo draws into it
// through XRender in the window's coordinates, and only the changed parts are copied out.
class BackBuffer {
 public:
  BackBuffer(Display* display, ::Window window, Content content, double scale,
             cairo::FontSet& fonts);
  ~BackBuffer();
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  // Whether the buffer stands for this area of the window already.
  bool Fits(const PixelRect& area) const { return surface_ && area == area_; }
  // Makes the buffer anew for an area of the window, holding nothing yet, unless it Fits.
  // A size the server refuses or Cairo cannot draw at leaves no painter; the next size is
  // tried afresh.
  void Fit(const PixelRect& area);
  // Draws straight onto the window instead, `whole` being all of it; opaque buffers only.
  void FitWindow(const PixelRect& whole);
  // Moves the area the buffer stands for, keeping its size and its pixmap.
  void MoveTo(int left, int top);
  bool CanPaint() const { return canvas_.has_value(); }
  // Drawing goes straight to the window, so exposed parts must be painted, not copied.
  bool Direct() const { return !pixmap_; }
  const PixelRect& Area() const { return area_; }
  // In device-independent units: the surface carries the desktop's scale.
  XRenderCanvas& Painter() { return *canvas_; }
  // In one request; more than one rectangle under a clip by them.
  void CopyToWindow(std::span<const PixelRect> area);
  // Gives the pixmap back; the next Fit makes one anew.
  void Release();

 private:
  // False when the server refuses, or the pixmap would be out of all measure to the screen.
  bool AllocatePixmap(int width, int height);
  void MakeCanvas(::Drawable target);
  // In the buffer's format, or none on a server without XRender's ARGB32 format.
  XRenderPictFormat* Format() const;
  cairo::SurfacePtr CreateSurface(::Drawable target, XRenderPictFormat& format) const;

  Display* display_;
  ::Window window_;
  Content content_;
  int depth_;
  double scale_;
  cairo::FontSet& fonts_;
  GcHandle gc_;
  GcHandle clippedGc_;  // its clip set for each copy of several rectangles
  PixelRect area_;
  PixmapHandle pixmap_;
  cairo::SurfacePtr surface_;
  std::optional<XRenderCanvas> canvas_;
  std::vector<XRectangle> copied_;
};

}  // namespace ui::x11
