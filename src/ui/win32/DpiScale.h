#pragma once

#include <cstdint>

// Pixels and device-independent units at a DPI. Nothing here needs Windows, so it is
// tested on every platform.
namespace ui::win32 {

inline constexpr unsigned kDefaultDpi = 96;

// Pixels per device-independent unit.
float ScaleOf(unsigned dpi);

// Whole pixels for a size in whole units; a negative size is none.
std::int32_t PixelsFor(std::int32_t units, float scale);

// The caption's and the taskbar's icon sizes at a DPI: Windows scales 16 and 32 pixels.
struct IconSizes {
  int Small = 0, Big = 0;
  friend bool operator==(const IconSizes&, const IconSizes&) = default;
};
IconSizes IconSizesFor(unsigned dpi);

// A new DPI changes the client size in units even when the outer size in pixels stays, and
// the face must then be laid out again; a resize has already done that.
bool RelayoutAfterDpiChange(unsigned oldDpi, unsigned newDpi, bool outerSizeChanged);

}  // namespace ui::win32
