#pragma once

#include <string>

#include "ui/Canvas.h"
#include "ui/Control.h"
#include "ui/Types.h"

namespace ui {

// A control with a fill and a stroke; it draws within its box inset by half the stroke.
class TShape : public TControl {
 public:
  using TControl::TControl;

  TAlphaColor FillColor() const { return fillColor_; }
  TAlphaColor StrokeColor() const { return strokeColor_; }
  void SetStrokeColor(TAlphaColor color);
  float StrokeThickness() const { return strokeThickness_; }
  void SetStrokeThickness(float thickness);

 protected:
  TRectF ShapeRect() const;

 private:
  TAlphaColor fillColor_ = 0xFFE0E0E0;
  TAlphaColor strokeColor_ = claBlack;
  float strokeThickness_ = 1;
};

// The largest circle that fits the shape's rectangle, centred in it.
class TCircle : public TShape {
 public:
  using TShape::TShape;

 protected:
  void Paint(Canvas& canvas) const override;
};

enum class TLineType { ltDiagonal, ltTop, ltLeft };

// One straight segment along an edge or the diagonal of the shape's rectangle; never filled.
class TLine : public TShape {
 public:
  using TShape::TShape;

  TLineType LineType() const { return lineType_; }
  void SetLineType(TLineType type);

 protected:
  void Paint(Canvas& canvas) const override;

 private:
  TLineType lineType_ = TLineType::ltDiagonal;
};

// Draws the look's panel: a filled rectangle with a 1-unit outline over its whole box.
class TPanel : public TControl {
 public:
  using TControl::TControl;

 protected:
  void Paint(Canvas& canvas) const override;
};

// One unwrapped line of text centred across and down in its box and clipped to it.
// Its font family is the form's default, taken when it is placed on the form.
class TText : public TControl {
 public:
  using TControl::TControl;

  const std::string& Text() const { return text_; }
  void SetText(std::string utf8);
  TAlphaColor Color() const { return color_; }
  void SetColor(TAlphaColor color);
  const TFontSpec& Font() const { return font_; }
  void SetFontSize(float size);

 protected:
  void Paint(Canvas& canvas) const override;
  void Placed() override;

 private:
  std::string text_;
  TAlphaColor color_ = claBlack;
  TFontSpec font_;
};

}  // namespace ui
