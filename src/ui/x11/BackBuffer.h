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

// The window's picture, kept in a pixmap on the server: Cairo draws into it through
// XRender and only the changed parts are copied to the window.
class BackBuffer {
 public:
  BackBuffer(Display* display, ::Window window, Visual* visual, int depth, double scale,
             cairo::FontSet& fonts);
  ~BackBuffer();
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  // Sizes the buffer to the window; true when it was made anew and holds nothing yet.
  bool Fit(int width, int height);
  // In device-independent units: the surface carries the desktop's scale.
  ui::Canvas& Painter() { return *canvas_; }
  void CopyToWindow(const PixelRect& area);

 private:
  void Release();

  Display* display_;
  ::Window window_;
  Visual* visual_;
  int depth_;
  double scale_;
  cairo::FontSet& fonts_;
  GcHandle gc_;
  int width_ = 0;
  int height_ = 0;
  PixmapHandle pixmap_;
  cairo::SurfacePtr surface_;
  std::optional<cairo::CairoCanvas> canvas_;
};

}  // namespace ui::x11
