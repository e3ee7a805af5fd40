#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "ui/Canvas.h"
#include "ui/cairo/CairoCanvas.h"
#include "ui/cairo/CairoHandles.h"
#include "ui/cairo/FontSet.h"
#include "ui/x11/DirtyRegion.h"
#include "ui/x11/XHandles.h"

namespace ui::x11 {

// What a buffer too large for a pixmap the server will give does.
enum class TooLarge {
  DrawOnWindow,  // the server clipping to what shows
  DrawNothing,   // no painter
};

// A picture the size of the window, kept in a pixmap on the server: Cairo draws into it
// through XRender and only the changed parts are copied to the window.
class BackBuffer {
 public:
  BackBuffer(Display* display, ::Window window, Visual* visual, int depth, double scale,
             cairo::FontSet& fonts, TooLarge tooLarge);
  ~BackBuffer();
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  // Sizes the buffer to the window; true when it was made anew and holds nothing yet.
  // A size Cairo cannot draw at leaves no painter; the next size is tried afresh.
  bool Fit(int width, int height);
  bool CanPaint() const { return canvas_.has_value(); }
  // Drawing goes straight to the window, so exposed parts must be painted, not copied.
  bool Direct() const { return !pixmap_; }
  // In device-independent units: the surface carries the desktop's scale.
  cairo::CairoCanvas& Painter() { return *canvas_; }
  cairo_surface_t& Surface() { return *surface_; }
  void CopyToWindow(const PixelRect& area);
  // Gives the pixmap back; the next Fit makes one anew.
  void Release();

 private:
  // False when the server refuses, or the pixmap would be out of all measure to the screen.
  bool AllocatePixmap(int width, int height);

  Display* display_;
  ::Window window_;
  Visual* visual_;
  int depth_;
  double scale_;
  cairo::FontSet& fonts_;
  TooLarge tooLarge_;
  GcHandle gc_;
  int width_ = 0;
  int height_ = 0;
  PixmapHandle pixmap_;
  cairo::SurfacePtr surface_;
  std::optional<cairo::CairoCanvas> canvas_;
};

}  // namespace ui::x11
