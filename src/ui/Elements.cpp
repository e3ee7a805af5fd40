/*
 * Draws the basic shapes, the panel and a line of text, each within its own box and in its own
 * units. Their setters change only how a control looks, not where it stands, so they mark it for
 * repainting rather than going through Change.
 */
#include "ui/Elements.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/Look.h"

namespace ui {

void TShape::SetStrokeColor(TAlphaColor color) {
  if (strokeColor_ == color) return;
  strokeColor_ = color;
  MarkForRepaint();
}

void TShape::SetStrokeThickness(float thickness) {
  if (strokeThickness_ == thickness) return;
  strokeThickness_ = thickness;
  MarkForRepaint();
}

// A stroke of 4 on a 100 by 50 box gives (2, 2, 98, 48), which keeps a centred stroke inside the
// box.
TRectF TShape::ShapeRect() const {
  const float half = strokeThickness_ / 2;
  return {half, half, Width() - half, Height() - half};
}

void TCircle::Paint(Canvas& canvas) const {
  const TRectF r = ShapeRect();
  const float diameter = std::min(r.Width(), r.Height());
  // A zero, negative or NaN diameter draws nothing.
  if (!(diameter > 0)) return;
  // Centred along the longer side with the offset rounded to a whole unit, half to even.
  const float dx = std::nearbyint((r.Width() - diameter) / 2);
  const float dy = std::nearbyint((r.Height() - diameter) / 2);
  const TPointF center{r.Left + dx + diameter / 2, r.Top + dy + diameter / 2};
  canvas.FillCircle(center, diameter / 2, FillColor());
  canvas.StrokeCircle(center, diameter / 2, StrokeThickness(), StrokeColor());
}

void TLine::SetLineType(TLineType type) {
  if (lineType_ == type) return;
  lineType_ = type;
  MarkForRepaint();
}

void TLine::Paint(Canvas& canvas) const {
  const TRectF r = ShapeRect();
  TPointF to;
  // Every line type starts at the top-left corner; ltTop ends top-right and ltLeft ends
  // bottom-left.
  switch (lineType_) {
    case TLineType::ltTop:
      to = {r.Right, r.Top};
      break;
    case TLineType::ltLeft:
      to = {r.Left, r.Bottom};
      break;
    case TLineType::ltDiagonal:
      to = {r.Right, r.Bottom};
      break;
  }
  canvas.DrawLine({r.Left, r.Top}, to, StrokeThickness(), StrokeColor());
}

void TPanel::Paint(Canvas& canvas) const {
  constexpr float outline = 1;
  // The colours are read from the host at each paint.
  const TLookColors look = Host()->LookColors();
  const TRectF r{outline / 2, outline / 2, Width() - outline / 2, Height() - outline / 2};
  canvas.FillRect(r, look.PanelFill);
  canvas.StrokeRect(r, outline, look.PanelOutline);
}

void TText::SetText(std::string utf8) {
  if (text_ == utf8) return;
  text_ = std::move(utf8);
  MarkForRepaint();
}

void TText::SetColor(TAlphaColor color) {
  if (color_ == color) return;
  color_ = color;
  MarkForRepaint();
}

void TText::SetFontSize(float size) {
  if (font_.Size == size) return;
  font_.Size = size;
  MarkForRepaint();
}

// A family set before placing is kept; Attach runs this before the control's first mark.
void TText::Placed() {
  if (font_.Family.empty()) font_.Family = Host()->DefaultFontFamily();
}

void TText::Paint(Canvas& canvas) const {
  if (!text_.empty()) canvas.FillText({0, 0, Width(), Height()}, text_, font_, color_);
}

}  // namespace ui
