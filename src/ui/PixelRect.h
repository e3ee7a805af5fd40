#pragma once

#include <cstdint>
#include <span>

#include "ui/Types.h"

namespace ui {

// A rectangle of whole device pixels, right and bottom exclusive.
struct PixelRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The smallest rectangle of whole pixels that covers an area in device-independent units at
// `scale` pixels per unit: outwards, so that antialiased edges are covered too. Edges are held
// to a billion pixels either way, far beyond any screen and safe in 32-bit arithmetic.
PixelRect PixelsCovering(const TRectF& units, double scale);
// The same for an area already in device pixels.
PixelRect PixelsCovering(double left, double top, double right, double bottom);
TRectF UnitsOf(const PixelRect& pixels, double scale);

// The one rectangle that holds them all; empty for none.
PixelRect BoundsOf(std::span<const PixelRect> rects);

// A pixel coordinate held to that range.
std::int32_t ClampedPixels(double pixels);

}  // namespace ui
