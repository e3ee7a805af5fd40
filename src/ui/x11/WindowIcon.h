#pragma once

#include <span>
#include <vector>

namespace ui::x11 {

// The value of _NET_WM_ICON for a PNG picture: for each size, width, height and then
// width × height pixels as non-premultiplied ARGB, one per long as Xlib wants 32-bit data.
std::vector<unsigned long> IconProperty(std::span<const unsigned char> png,
                                        std::span<const int> sizes);

}  // namespace ui::x11
