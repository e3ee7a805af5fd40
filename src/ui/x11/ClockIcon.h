#pragma once

#include <cstdint>
#include <span>

namespace ui::x11 {

// The window icon as built into the program: the value of _NET_WM_ICON scaled from
// res/clock.png at build time, for each size its width, height and then its pixels as
// non-premultiplied ARGB.
std::span<const std::uint32_t> ClockIconProperty();

}  // namespace ui::x11
