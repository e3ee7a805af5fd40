#include "ui/cairo/CairoCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace ui::cairo {

CairoCanvas::CairoCanvas(cairo_surface_t& target, FontSet& fonts)
    : cr_(cairo_create(&target)), fonts_(fonts) {
  if (cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cairo could not draw on the surface");
  cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_font_options(cr_.get(), fonts_.Options());
}

void CairoCanvas::Save() { cairo_save(cr_.get()); }

void CairoCanvas::Restore() { cairo_restore(cr_.get()); }

void CairoCanvas::Concat(const TMatrix& m) {
  const cairo_matrix_t matrix{m.XX, m.YX, m.XY, m.YY, m.X0, m.Y0};
  cairo_transform(cr_.get(), &matrix);
}

void CairoCanvas::SetMatrix(const TMatrix& m) {
  const cairo_matrix_t matrix{m.XX, m.YX, m.XY, m.YY, m.X0, m.Y0};
  cairo_set_matrix(cr_.get(), &matrix);
}

void CairoCanvas::ClipRect(const TRectF& r) {
  cairo_rectangle(cr_.get(), r.Left, r.Top, r.Width(), r.Height());
  cairo_clip(cr_.get());
}

void CairoCanvas::FillRect(const TRectF& r, TAlphaColor color) {
  SetColor(color);
  cairo_rectangle(cr_.get(), r.Left, r.Top, r.Width(), r.Height());
  cairo_fill(cr_.get());
}

void CairoCanvas::StrokeRect(const TRectF& r, float thickness, TAlphaColor color) {
  cairo_rectangle(cr_.get(), r.Left, r.Top, r.Width(), r.Height());
  cairo_set_line_join(cr_.get(), CAIRO_LINE_JOIN_MITER);
  Stroke(thickness, color);
}

void CairoCanvas::FillCircle(TPointF center, float radius, TAlphaColor color) {
  SetColor(color);
  cairo_new_path(cr_.get());
  cairo_arc(cr_.get(), center.X, center.Y, radius, 0, 2 * std::numbers::pi);
  cairo_fill(cr_.get());
}

void CairoCanvas::StrokeCircle(TPointF center, float radius, float thickness, TAlphaColor color) {
  // Cairo builds a whole outline before it clips; a repaint that lies within the ring's inner
  // edge, as a moving hand's does, would pay for it and show none of it.
  double left, top, right, bottom;
  cairo_clip_extents(cr_.get(), &left, &top, &right, &bottom);
  const double inner = radius - thickness / 2.0;
  auto within = [&](double x, double y) { return std::hypot(x - center.X, y - center.Y) < inner; };
  if (within(left, top) && within(right, top) && within(left, bottom) && within(right, bottom))
    return;
  cairo_new_path(cr_.get());
  cairo_arc(cr_.get(), center.X, center.Y, radius, 0, 2 * std::numbers::pi);
  Stroke(thickness, color);
}

// An X server rasterizes a stroke into a mask as wide as the whole line, whatever the clip,
// so only the stretch the clip can show is stroked: every point within the clip's extents
// lies across the line from that stretch, and the square ends it gets fall outside them.
void CairoCanvas::DrawLine(TPointF from, TPointF to, float thickness, TAlphaColor color) {
  const double dx = static_cast<double>(to.X) - from.X;
  const double dy = static_cast<double>(to.Y) - from.Y;
  const double squared = dx * dx + dy * dy;
  double start = 0, end = 1;
  if (squared > 0) {
    double left, top, right, bottom;
    cairo_clip_extents(cr_.get(), &left, &top, &right, &bottom);
    auto along = [&](double x, double y) {
      return ((x - from.X) * dx + (y - from.Y) * dy) / squared;
    };
    const double corners[] = {along(left, top), along(right, top), along(left, bottom),
                              along(right, bottom)};
    start = std::max(0.0, *std::ranges::min_element(corners));
    end = std::min(1.0, *std::ranges::max_element(corners));
    if (start >= end) return;
  }
  cairo_move_to(cr_.get(), from.X + start * dx, from.Y + start * dy);
  cairo_line_to(cr_.get(), from.X + end * dx, from.Y + end * dy);
  cairo_set_line_cap(cr_.get(), CAIRO_LINE_CAP_BUTT);
  Stroke(thickness, color);
}

void CairoCanvas::FillText(const TRectF& box, std::string_view utf8, const TFontSpec& font,
                           TAlphaColor color) {
  cairo_t* cr = cr_.get();
  cairo_save(cr);
  cairo_rectangle(cr, box.Left, box.Top, box.Width(), box.Height());
  cairo_clip(cr);
  cairo_set_font_face(cr, fonts_.Face(font.Family));
  cairo_set_font_size(cr, font.Size);
  cairo_font_extents_t line{};
  cairo_font_extents(cr, &line);
  const std::string text(utf8);
  cairo_text_extents_t extents{};
  cairo_text_extents(cr, text.c_str(), &extents);
  // Centred by advance width and by the font's whole line, not by the ink of these glyphs,
  // so that numerals of one size share a baseline.
  const double x = box.Left + (box.Width() - extents.x_advance) / 2;
  const double baseline = box.Top + (box.Height() - (line.ascent + line.descent)) / 2 + line.ascent;
  SetColor(color);
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

void CairoCanvas::ClipPixels(std::span<const PixelRect> area) {
  cairo_t* cr = cr_.get();
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &scaleX, &scaleY);
  cairo_identity_matrix(cr);
  cairo_scale(cr, 1 / scaleX, 1 / scaleY);
  cairo_new_path(cr);
  for (const PixelRect& r : area) cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
  cairo_set_matrix(cr, &matrix);
  cairo_clip(cr);
}

void CairoCanvas::SetColor(TAlphaColor color) {
  auto channel = [color](int shift) { return ((color >> shift) & 0xFF) / 255.0; };
  cairo_set_source_rgba(cr_.get(), channel(16), channel(8), channel(0), channel(24));
}

void CairoCanvas::Stroke(float thickness, TAlphaColor color) {
  SetColor(color);
  cairo_set_line_width(cr_.get(), thickness);
  cairo_stroke(cr_.get());
}

}  // namespace ui::cairo
