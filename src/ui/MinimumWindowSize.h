#pragma once

#include <cstdint>

namespace ui {

// No outer window is smaller than Windows lets one be at 100 % scaling: the headless desktop,
// which plays Windows, keeps to it, and the X11 window asks its manager for the same.
inline constexpr std::int32_t kMinimumWindowWidth = 136, kMinimumWindowHeight = 39;

}  // namespace ui
