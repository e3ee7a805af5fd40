#include "ui/x11/FrameGeometry.h"

#include <algorithm>

namespace ui::x11 {

TWindowRect OuterRect(const ClientGeometry& client, const FrameExtents& frame, bool framed) {
  const int left = framed ? client.X - frame.Left : client.X;
  const int top = framed ? client.Y - frame.Top : client.Y;
  return {left, top, client.Width + frame.Left + frame.Right,
          client.Height + frame.Top + frame.Bottom};
}

ClientGeometry ClientRequest(const TWindowRect& outer, const FrameExtents& frame) {
  return {outer.Left, outer.Top, std::max(1, outer.Width - frame.Left - frame.Right),
          std::max(1, outer.Height - frame.Top - frame.Bottom)};
}

}  // namespace ui::x11
