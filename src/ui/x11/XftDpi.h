#pragma once

#include <optional>
#include <string_view>

namespace ui::x11 {

// The desktop's "Xft.dpi" from the text of the RESOURCE_MANAGER property, if set and valid.
std::optional<double> XftDpi(std::string_view resources);
// Device pixels per device-independent unit: 96 dpi is 1.
double ScaleForDpi(std::optional<double> dpi);

}  // namespace ui::x11
