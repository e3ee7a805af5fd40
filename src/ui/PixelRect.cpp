/*
 * Converts unit areas to covering whole-pixel rectangles and back, clamping pixel edges to a
 * billion.
 */
#include "ui/PixelRect.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::int32_t ClampedPixels(double pixels) {
  constexpr double kFarthest = 1.0e9;
  // Clamping first keeps the cast inside int32, which a billion fits.
  return static_cast<std::int32_t>(std::clamp(pixels, -kFarthest, kFarthest));
}

PixelRect PixelsCovering(const TRectF& units, double scale) {
  return PixelsCovering(units.Left * scale, units.Top * scale, units.Right * scale,
                        units.Bottom * scale);
}

PixelRect PixelsCovering(double left, double top, double right, double bottom) {
  const auto down = [](double p) { return ClampedPixels(std::floor(p)); };
  const auto up = [](double p) { return ClampedPixels(std::ceil(p)); };
  // Left and top round down, right and bottom up: 1.2 to 3.5 covers pixels 1 to 4.
  return {down(left), down(top), up(right), up(bottom)};
}

TRectF UnitsOf(const PixelRect& pixels, double scale) {
  const auto units = [scale](std::int32_t p) { return static_cast<float>(p / scale); };
  return {units(pixels.Left), units(pixels.Top), units(pixels.Right), units(pixels.Bottom)};
}

PixelRect BoundsOf(std::span<const PixelRect> rects) {
  // Union passes over empty rectangles, so an empty one never widens the bounds.
  PixelRect bounds;
  for (const PixelRect& r : rects) bounds = Union(bounds, r);
  return bounds;
}

}  // namespace ui
