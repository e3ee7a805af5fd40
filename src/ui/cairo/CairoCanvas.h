#pragma once

#include <span>
#include <string_view>

#include "ui/Canvas.h"
#include "ui/PixelRect.h"
#include "ui/Types.h"
#include "ui/cairo/CairoHandles.h"
#include "ui/cairo/FontSet.h"

namespace ui::cairo {

// A Canvas drawing antialiased on any Cairo surface. Its units are the surface's user units:
// a device scale set on the surface (HiDPI) maps them to pixels.
class CairoCanvas : public Canvas {
 public:
  CairoCanvas(cairo_surface_t& target, FontSet& fonts);

  void Save() override;
  void Restore() override;
  void Concat(const TMatrix& m) override;
  void ClipRect(const TRectF& r) override;
  void FillRect(const TRectF& r, TAlphaColor color) override;
  void StrokeRect(const TRectF& r, float thickness, TAlphaColor color) override;
  void FillCircle(TPointF center, float radius, TAlphaColor color) override;
  void StrokeCircle(TPointF center, float radius, float thickness, TAlphaColor color) override;
  void DrawLine(TPointF from, TPointF to, float thickness, TAlphaColor color) override;
  void FillText(const TRectF& box, std::string_view utf8, const TFontSpec& font,
                TAlphaColor color) override;

  // Replaces the transform: `m` maps to the surface's units before its device scale.
  void SetMatrix(const TMatrix& m);
  // Clips to these rectangles of the surface's pixels before its device offset, whatever the
  // transform.
  void ClipPixels(std::span<const PixelRect> area);

 private:
  void SetColor(TAlphaColor color);
  void Stroke(float thickness, TAlphaColor color);

  ContextPtr cr_;
  FontSet& fonts_;
};

}  // namespace ui::cairo
