#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <span>
#include <vector>

#include "ui/PixelRect.h"
#include "ui/cairo/CairoHandles.h"
#include "ui/cairo/FontSet.h"
#include "ui/x11/XHandles.h"
#include "ui/x11/render/XRenderCanvas.h"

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

  // Makes the buffer anew for an area of the window, on a pixmap of just its size, holding
  // nothing yet; one of that size already is only moved there. A size the server refuses or
  // Cairo cannot draw at leaves no painter; the next size is tried afresh.
  void Fit(const PixelRect& area);
  // Stands for `area` on the pixmap it has where that is large enough, moved there; otherwise
  // makes one anew of `width` × `height` pixels (at least the area's size), holding nothing yet.
  void Hold(const PixelRect& area, int width, int height);
  // Draws straight onto the window instead, `whole` being all of it; opaque buffers only.
  void FitWindow(const PixelRect& whole);
  bool CanPaint() const { return canvas_.has_value(); }
  // Drawing goes straight to the window, so exposed parts must be painted, not copied.
  bool Direct() const { return !pixmap_; }
  const PixelRect& Area() const { return area_; }
  // The pixmap's size, which may be larger than the area; 0 without one.
  int HeldWidth() const { return pixmap_ ? heldWidth_ : 0; }
  int HeldHeight() const { return pixmap_ ? heldHeight_ : 0; }
  // In device-independent units: the surface carries the desktop's scale.
  XRenderCanvas& Painter() { return *canvas_; }
  // In one request; more than one rectangle under a clip by them.
  void CopyToWindow(std::span<const PixelRect> area);
  // Gives the pixmap back; the next Fit makes one anew.
  void Release();

 private:
  bool Holds(const PixelRect& area) const {
    return CanPaint() && !Direct() && area.Width() <= heldWidth_ && area.Height() <= heldHeight_;
  }
  void MoveTo(const PixelRect& area);
  // False when the server refuses, or the pixmap would be out of all measure to the screen.
  bool AllocatePixmap(int width, int height);
  // On `target`, of width × height pixels.
  void MakeCanvas(::Drawable target, int width, int height);
  // In the buffer's format, or none on a server without XRender's ARGB32 format.
  XRenderPictFormat* Format() const;
  cairo::SurfacePtr CreateSurface(::Drawable target, XRenderPictFormat& format, int width,
                                  int height) const;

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
  int heldWidth_ = 0;
  int heldHeight_ = 0;
  cairo::SurfacePtr surface_;
  std::optional<XRenderCanvas> canvas_;
  std::vector<XRectangle> copied_;
};

}  // namespace ui::x11
