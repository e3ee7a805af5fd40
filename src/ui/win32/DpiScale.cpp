#include "ui/win32/DpiScale.h"

#include <algorithm>
#include <cmath>

namespace ui::win32 {

namespace {

// Far beyond any screen, yet safe to convert to a 32-bit integer.
std::int32_t ClampedPixels(double pixels) { return static_cast<std::int32_t>(std::clamp(pixels, -1.0e9, 1.0e9)); }

int Scaled(int pixelsAt96, unsigned dpi) {
  return static_cast<int>((static_cast<long long>(pixelsAt96) * dpi + kDefaultDpi / 2) / kDefaultDpi);
}

}  // namespace

float ScaleOf(unsigned dpi) { return static_cast<float>(dpi) / static_cast<float>(kDefaultDpi); }

std::int32_t PixelsFor(std::int32_t units, float scale) {
  return ClampedPixels(std::round(static_cast<double>(std::max(units, 0)) * scale));
}

PixelRect PixelsCovering(const TRectF& units, float scale) {
  auto down = [scale](float u) { return ClampedPixels(std::floor(static_cast<double>(u) * scale)); };
  auto up = [scale](float u) { return ClampedPixels(std::ceil(static_cast<double>(u) * scale)); };
  return {down(units.Left), down(units.Top), up(units.Right), up(units.Bottom)};
}

TRectF UnitsOf(const PixelRect& pixels, float scale) {
  auto units = [scale](std::int32_t p) { return static_cast<float>(p) / scale; };
  return {units(pixels.Left), units(pixels.Top), units(pixels.Right), units(pixels.Bottom)};
}

IconSizes IconSizesFor(unsigned dpi) { return {Scaled(16, dpi), Scaled(32, dpi)}; }

bool RelayoutAfterDpiChange(unsigned oldDpi, unsigned newDpi, bool outerSizeChanged) {
  return newDpi != oldDpi && !outerSizeChanged;
}

}  // namespace ui::win32
