#pragma once

#include <span>

namespace ui::x11 {

// res/clock.png as built into the program.
std::span<const unsigned char> ClockIconPng();

}  // namespace ui::x11
