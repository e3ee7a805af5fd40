#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <optional>
#include <utility>
#include <vector>

#include "ui/PixelRect.h"
#include "ui/cairo/CairoCanvas.h"
#include "ui/x11/XHandles.h"

namespace ui::x11 {

using PictureHandle = XResource<::Picture, XRenderFreePicture>;

// Cairo's canvas on an X drawable, but for straight lines, which it sends to the server itself
// as the trapezoids that cover what lies of them within the clip: for a short hand Cairo's
// stroker costs the program more than the rest of a frame, and the server sizes its mask by
// the points it is sent, so those are all within the clip. Where the clip is no single
// rectangle of pixels, Cairo draws the line.
class XRenderCanvas final : public cairo::CairoCanvas {
 public:
  // `surface` is Cairo's surface on `drawable`, in `format`.
  XRenderCanvas(Display* display, ::Drawable drawable, XRenderPictFormat& format,
                cairo_surface_t& surface, cairo::FontSet& fonts);

  void DrawLine(TPointF from, TPointF to, float thickness, TAlphaColor color) override;

 private:
  // The clip in the drawable's pixels, when it is one rectangle of whole pixels.
  std::optional<PixelRect> PixelClip();
  void ClipPicture(const PixelRect& clip);
  ::Picture Fill(TAlphaColor color);

  Display* display_;
  cairo_surface_t& surface_;
  PictureHandle picture_;
  XRenderPictFormat* mask_;
  std::optional<PixelRect> pictureClip_;
  std::vector<std::pair<TAlphaColor, PictureHandle>> fills_;
};

}  // namespace ui::x11
