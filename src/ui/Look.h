#pragma once

#include <cstdint>
#include <string>

#include "ui/Types.h"

namespace ui {

// The two default looks of the window background and of panels, as plain values.
enum class TLook { win8style, win7style };

struct TLookColors {
  TAlphaColor Background;
  TAlphaColor PanelFill;
  TAlphaColor PanelOutline;
};

TLookColors ColorsOf(TLook look);
const char* NameOf(TLook look);

// The "win7style" background is a picture repeated across the window with a faint band in it.
inline constexpr float kWin7TileWidth = 85, kWin7TileHeight = 70;
inline constexpr TRectF kWin7Band{6, 54, 6 + 79, 54 + 13};
inline constexpr TAlphaColor kWin7BandColor = 0xFFF5F5F4;

struct TWindowsVersion {
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
};

// Major and minor are tested each by itself, so 10.0 gives the older look.
TLook LookFor(TWindowsVersion v);
// The default family of the user-interface font for that version.
std::string DefaultFontFamilyFor(TWindowsVersion v);

}  // namespace ui
