/*
 * Converts between 96-DPI units and pixels, with integer rounding for icon sizes.
 */
#include "ui/win32/DpiScale.h"

#include <algorithm>
#include <cmath>

#include "ui/PixelRect.h"

namespace ui::win32 {

namespace {

// Rounds to the nearest pixel, with halves going up, and uses 64 bits so that the product cannot
// overflow: 16 at 100 DPI gives (1600 + 48) / 96 = 17.
int Scaled(int pixelsAt96, unsigned dpi) {
  return static_cast<int>((static_cast<long long>(pixelsAt96) * dpi + kDefaultDpi / 2) /
                          kDefaultDpi);
}

}  // namespace

float ScaleOf(unsigned dpi) { return static_cast<float>(dpi) / static_cast<float>(kDefaultDpi); }

std::int32_t PixelsFor(std::int32_t units, float scale) {
  return ClampedPixels(std::round(static_cast<double>(std::max(units, 0)) * scale));
}

IconSizes IconSizesFor(unsigned dpi) { return {Scaled(16, dpi), Scaled(32, dpi)}; }

// For example, going from 96 to 144 DPI with an unchanged outer size asks for a relayout; with a
// resize it does not.
bool RelayoutAfterDpiChange(unsigned oldDpi, unsigned newDpi, bool outerSizeChanged) {
  return newDpi != oldDpi && !outerSizeChanged;
}

}  // namespace ui::win32
