#pragma once

#include <cstdint>

#include "ui/Types.h"

namespace ui::headless {

// The measures of the pretend desktop, as Windows 10 has them at 100 % scaling;
// one pixel is one device-independent unit.
inline constexpr TWindowRect kDefaultWindowBounds{26, 26, 320, 240};
// Sizing frame and caption bar around the client area.
inline constexpr std::int32_t kFrameLeft = 8, kFrameRight = 8, kFrameBottom = 8, kFrameTop = 31;
inline constexpr std::int32_t kFrameWidth = kFrameLeft + kFrameRight;
inline constexpr std::int32_t kFrameHeight = kFrameTop + kFrameBottom;
// Where Windows puts a minimised window.
inline constexpr TWindowRect kMinimizedBounds{-32000, -32000, 160, 28};
inline constexpr std::int32_t kScreenWidth = 1920, kScreenHeight = 1080;
// A maximised window's frame lies just off the screen, so its client area spans the screen's
// width and reaches the screen's bottom.
inline constexpr TWindowRect kMaximizedBounds{-kFrameLeft, -kFrameLeft, kScreenWidth + kFrameWidth,
                                              kScreenHeight + 2 * kFrameLeft};

}  // namespace ui::headless
