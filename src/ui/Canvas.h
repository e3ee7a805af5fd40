#pragma once

#include <string>
#include <string_view>

#include "ui/Types.h"

namespace ui {

struct TFontSpec {
  std::string Family;
  float Size = 11;  // device-independent units
  friend bool operator==(const TFontSpec&, const TFontSpec&) = default;
};

// Measures text the way the backend's canvas draws it; a native window gives its own.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Sum of the advance widths of the text laid out as one line: no padding, no rounding.
  virtual float TextWidth(std::string_view utf8, const TFontSpec& font) = 0;
};

// What the window layer draws with; each backend supplies one.
// Coordinates are device-independent units in the current transform.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void Concat(const TMatrix& m) = 0;
  virtual void ClipRect(const TRectF& r) = 0;
  virtual void FillRect(const TRectF& r, TAlphaColor color) = 0;
  // Stroke centred on the rectangle's outline, mitred corners.
  virtual void StrokeRect(const TRectF& r, float thickness, TAlphaColor color) = 0;
  // Disc, and circle outline with the stroke centred on it.
  virtual void FillCircle(TPointF center, float radius, TAlphaColor color) = 0;
  virtual void StrokeCircle(TPointF center, float radius, float thickness, TAlphaColor color) = 0;
  // Straight segment with flat caps.
  virtual void DrawLine(TPointF from, TPointF to, float thickness, TAlphaColor color) = 0;
  // One unwrapped line centred across and down in `box`, clipped to it.
  virtual void FillText(const TRectF& box, std::string_view utf8, const TFontSpec& font,
                        TAlphaColor color) = 0;
};

}  // namespace ui
