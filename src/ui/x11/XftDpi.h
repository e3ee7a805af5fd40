#pragma once

#include <optional>
#include <string_view>

namespace ui::x11 {

// The desktop's DPI as libXft reads it from the text of the RESOURCE_MANAGER property: the
// resource "Xft.dpi", which "*dpi" and the like also give, if set and a number from 24 to
// 960; anything else counts as unset.
std::optional<double> XftDpi(std::string_view resources);
// Device pixels per device-independent unit: 96 dpi is 1.
double ScaleForDpi(std::optional<double> dpi);

}  // namespace ui::x11
