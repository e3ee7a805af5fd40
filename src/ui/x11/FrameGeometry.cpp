/*
 * Converts between the client window X reports and the outer rectangle the program uses, frame
 * included, holding results to what X can carry. OuterRect adds the frame, ClientRequest takes it
 * off again, and MinimumClientSize and OuterPixels scale device-independent units by the desktop
 * scale.
 */
#include "ui/x11/FrameGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ui/MinimumWindowSize.h"

namespace ui::x11 {

// Unframed, the client's own position stands for the frame's corner; the size always counts the
// frame.
TWindowRect OuterRect(const ClientGeometry& client, const FrameExtents& frame, bool framed) {
  const int left = framed ? client.X - frame.Left : client.X;
  const int top = framed ? client.Y - frame.Top : client.Y;
  return {left, top, client.Width + frame.Left + frame.Right,
          client.Height + frame.Top + frame.Bottom};
}

namespace {

// In 64 bits, so that no stored size or frame overflows on the way to the limit.
int Position(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

int Size(std::int64_t value) {
  // An outer width of 10 with frame sides of 8 and 8 leaves -6, held to 1.
  return static_cast<int>(std::clamp<std::int64_t>(value, 1, kMaxWindowSize));
}

}  // namespace

MinimumSize MinimumClientSize(double scale, const FrameExtents& frame) {
  // In double up to the limit, so that no scale overflows on the way.
  const auto client = [scale](double outer, int frameSum) {
    // At scale 1.5, an outer 500 gives 750 pixels, minus a frame of 20 gives 730.
    return static_cast<int>(
        std::clamp(std::round(outer * scale) - frameSum, 1.0, double{kMaxWindowSize}));
  };
  return {client(kMinimumWindowWidth, frame.Left + frame.Right),
          client(kMinimumWindowHeight, frame.Top + frame.Bottom)};
}

int OuterPixels(std::int32_t clientUnits, double scale, int frame) {
  // 100 units at scale 1.25 round to 125, plus a frame of 10 gives 135.
  const double pixels = std::round(clientUnits * scale) + frame;
  return static_cast<int>(std::clamp<double>(pixels, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max()));
}

ClientGeometry ClientRequest(const TWindowRect& outer, const FrameExtents& frame) {
  return {Position(outer.Left), Position(outer.Top),
          Size(std::int64_t{outer.Width} - frame.Left - frame.Right),
          Size(std::int64_t{outer.Height} - frame.Top - frame.Bottom)};
}

}  // namespace ui::x11
