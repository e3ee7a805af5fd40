#pragma once

#include <X11/Xlib.h>

#include "ui/PixelRect.h"

namespace ui::x11 {

// As X carries it: a window's pixels fit its 16 bits.
inline XRectangle XRectangleOf(const PixelRect& r) {
  return {static_cast<short>(r.Left), static_cast<short>(r.Top),
          static_cast<unsigned short>(r.Width()), static_cast<unsigned short>(r.Height())};
}

}  // namespace ui::x11
