#pragma once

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

// The client size that gives this outer size, never below one pixel.
ClientGeometry ClientRequest(const TWindowRect& outer, const FrameExtents& frame);

}  // namespace ui::x11
