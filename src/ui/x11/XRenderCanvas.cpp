#include "ui/x11/XRenderCanvas.h"

#include <array>
#include <cmath>
#include <memory>

#include "ui/x11/LineTrapezoids.h"

namespace ui::x11 {

namespace {

using RectangleList =
    std::unique_ptr<cairo_rectangle_list_t, decltype(&cairo_rectangle_list_destroy)>;

XFixed Fixed(double value) { return XDoubleToFixed(value); }

XTrapezoid XTrapezoidOf(const Trapezoid& t) {
  // Each edge's points are where it crosses the top and the bottom, not the line's ends.
  return {Fixed(t.Top),
          Fixed(t.Bottom),
          {{Fixed(t.LeftAtTop), Fixed(t.Top)}, {Fixed(t.LeftAtBottom), Fixed(t.Bottom)}},
          {{Fixed(t.RightAtTop), Fixed(t.Top)}, {Fixed(t.RightAtBottom), Fixed(t.Bottom)}}};
}

}  // namespace

XRenderCanvas::XRenderCanvas(Display* display, ::Drawable drawable, XRenderPictFormat& format,
                             cairo_surface_t& surface, cairo::FontSet& fonts)
    : CairoCanvas(surface, fonts),
      display_(display),
      surface_(surface),
      picture_(display, XRenderCreatePicture(display, drawable, &format, 0, nullptr)),
      mask_(XRenderFindStandardFormat(display, PictStandardA8)) {}

void XRenderCanvas::DrawLine(TPointF from, TPointF to, float thickness, TAlphaColor color) {
  const double dx = static_cast<double>(to.X) - from.X;
  const double dy = static_cast<double>(to.Y) - from.Y;
  const double length = std::hypot(dx, dy);
  const std::optional<PixelRect> clip = PixelClip();
  if (!clip || mask_ == nullptr || !(length > 0)) {
    CairoCanvas::DrawLine(from, to, thickness, color);
    return;
  }
  // The line's rectangle, flat ends, in the drawable's pixels.
  cairo_t* cr = Context();
  double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
  cairo_surface_get_device_scale(&surface_, &scaleX, &scaleY);
  cairo_surface_get_device_offset(&surface_, &offsetX, &offsetY);
  const double half = thickness / 2.0;
  const double nx = -dy / length * half, ny = dx / length * half;
  const auto pixel = [&](double x, double y) {
    cairo_user_to_device(cr, &x, &y);
    return DevicePoint{x * scaleX + offsetX, y * scaleY + offsetY};
  };
  const std::array corners{pixel(from.X + nx, from.Y + ny), pixel(to.X + nx, to.Y + ny),
                           pixel(to.X - nx, to.Y - ny), pixel(from.X - nx, from.Y - ny)};
  const Trapezoids pieces = TrapezoidsWithin(
      corners, {static_cast<double>(clip->Left), static_cast<double>(clip->Top),
                static_cast<double>(clip->Right), static_cast<double>(clip->Bottom)});
  if (pieces.Count == 0) return;
  std::array<XTrapezoid, pieces.Items.size()> traps{};
  for (std::size_t i = 0; i < pieces.Count; ++i) traps[i] = XTrapezoidOf(pieces.Items[i]);
  // What Cairo drew before must reach the server first, and it must not trust what it may
  // remember of the pixels.
  cairo_surface_flush(&surface_);
  ClipPicture(*clip);
  XRenderCompositeTrapezoids(display_, PictOpOver, Fill(color), picture_.get(), mask_, 0, 0,
                             traps.data(), static_cast<int>(pieces.Count));
  cairo_surface_mark_dirty(&surface_);
}

std::optional<PixelRect> XRenderCanvas::PixelClip() {
  cairo_t* cr = Context();
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_identity_matrix(cr);
  const RectangleList list(cairo_copy_clip_rectangle_list(cr), &cairo_rectangle_list_destroy);
  cairo_set_matrix(cr, &matrix);
  if (list->status != CAIRO_STATUS_SUCCESS || list->num_rectangles != 1) return std::nullopt;
  double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
  cairo_surface_get_device_scale(&surface_, &scaleX, &scaleY);
  cairo_surface_get_device_offset(&surface_, &offsetX, &offsetY);
  const cairo_rectangle_t& r = list->rectangles[0];
  const auto whole = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
  return PixelRect{whole(r.x * scaleX + offsetX), whole(r.y * scaleY + offsetY),
                   whole((r.x + r.width) * scaleX + offsetX),
                   whole((r.y + r.height) * scaleY + offsetY)};
}

// Sent again only when it changes: the lines of one dirty rectangle share it.
void XRenderCanvas::ClipPicture(const PixelRect& clip) {
  if (pictureClip_ == clip) return;
  pictureClip_ = clip;
  XRectangle rectangle{static_cast<short>(clip.Left), static_cast<short>(clip.Top),
                       static_cast<unsigned short>(clip.Width()),
                       static_cast<unsigned short>(clip.Height())};
  XRenderSetPictureClipRectangles(display_, picture_.get(), 0, 0, &rectangle, 1);
}

// A picture of one colour for each colour drawn with, kept while the canvas lives.
::Picture XRenderCanvas::Fill(TAlphaColor color) {
  for (const auto& [known, picture] : fills_)
    if (known == color) return picture.get();
  // Premultiplied, 16 bits a channel.
  const unsigned alpha = color >> 24;
  const auto channel = [alpha](unsigned value) {
    return static_cast<unsigned short>(value * alpha * 257 / 255);
  };
  const XRenderColor render{channel((color >> 16) & 0xFF), channel((color >> 8) & 0xFF),
                            channel(color & 0xFF), static_cast<unsigned short>(alpha * 257)};
  fills_.emplace_back(color, PictureHandle(display_, XRenderCreateSolidFill(display_, &render)));
  return fills_.back().second.get();
}

}  // namespace ui::x11
