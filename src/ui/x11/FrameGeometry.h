#pragma once

#include <cstdint>

#include "ui/Types.h"

namespace ui::x11 {

// The window manager's frame around the client window, from _NET_FRAME_EXTENTS.
struct FrameExtents {
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
  friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// The client window as the server reports it: root coordinates and size in pixels.
struct ClientGeometry {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

// A framed client sits inside its frame. An unframed one (not yet managed) stands where its
// frame's corner will go: with north-west gravity the manager puts the frame's top-left
// corner at the position the client asked for.
TWindowRect OuterRect(const ClientGeometry& client, const FrameExtents& frame, bool framed);

// What the X protocol can carry: 16-bit signed positions, window sizes of 1 to 32767 pixels.
inline constexpr int kMaxWindowSize = 32767;

// The smallest client size, so that the outer size never drops below what Windows allows such
// a window by default (kMinimumWindowWidth x kMinimumWindowHeight at 96 dpi), scaled with the
// desktop, and no more than X can carry.
struct MinimumSize {
  int Width = 1;
  int Height = 1;
};
MinimumSize MinimumClientSize(double scale, const FrameExtents& frame);

// The outer extent in pixels around a client extent in device-independent units, held to
// the 32-bit range of a window's properties.
int OuterPixels(std::int32_t clientUnits, double scale, int frame);

// The client geometry that gives this outer rectangle, limited to what X can carry.
ClientGeometry ClientRequest(const TWindowRect& outer, const FrameExtents& frame);

}  // namespace ui::x11
