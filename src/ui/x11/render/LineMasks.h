#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <vector>

#include "ui/PixelRect.h"
#include "ui/x11/render/LineTrapezoids.h"
#include "ui/x11/XHandles.h"

namespace ui::x11 {

// The coverage of lines that stand still while others move, kept on the server: a line drawn
// again where it stood takes one composite through its mask, not its trapezoids rasterised
// anew. A line is kept when it is drawn at the same place as one of the last few lines drawn
// without a mask, so one that moves with every frame never is; the least recently drawn mask
// makes way for a new one.
class LineMasks {
 public:
  struct Mask {
    LineCorners Corners;  // in the window's pixels, as is
    PixelRect Area;       // its area
    PixmapHandle Pixmap;
    PictureHandle Picture;
  };

  // Masks in `format`, an alpha-only one, on the screen of `drawable`.
  LineMasks(Display* display, ::Drawable drawable, XRenderPictFormat& format);

  // The line's mask, if it is kept.
  const Mask* Find(const LineCorners& corners);
  // Notes a line drawn without a mask, and tells whether it is one of the last few so noted
  // (which it is then no longer: it is to be kept).
  bool NoteUnmasked(const LineCorners& corners);
  // A transparent mask over `area` for the line, to be drawn into; none when the server has
  // no room for it.
  const Mask* Keep(const LineCorners& corners, const PixelRect& area);

 private:
  Display* display_;
  ::Drawable drawable_;
  XRenderPictFormat& format_;
  std::vector<Mask> kept_;         // the most recently drawn first
  std::vector<LineCorners> seen_;  // the most recent first
};

}  // namespace ui::x11
