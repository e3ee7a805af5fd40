/*
 * Checks the arithmetic between a client rectangle and the outer rectangle around it. OuterRect
 * adds the frame extents, and moves the corner out only when the client is already framed.
 * ClientRequest takes the extents back off and clamps to what X's 16-bit fields hold.
 * MinimumClientSize turns a scaled outer minimum into a client one, and OuterPixels scales a
 * length and adds a frame without overflowing.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "ui/x11/FrameGeometry.h"

namespace ui::x11 {
namespace {

// openbox's default theme: 1 pixel at the sides, a 20-pixel title and a 5-pixel handle.
constexpr FrameExtents kOpenbox{1, 1, 20, 5};

TEST(FrameGeometry, AFramedClientSitsInsideItsFrame) {
  // Framed, the corner moves out by the left side and the title: 101 - 1 = 100 and 100 - 20 = 80.
  // The size grows by 1 + 1 and 20 + 5, giving 200 by 160.
  EXPECT_EQ(OuterRect({101, 100, 198, 135}, kOpenbox, true), (TWindowRect{100, 80, 200, 160}));
}

TEST(FrameGeometry, AnUnframedClientStandsWhereItsFrameWillGo) {
  EXPECT_EQ(OuterRect({100, 80, 198, 135}, kOpenbox, false), (TWindowRect{100, 80, 200, 160}));
}

TEST(FrameGeometry, WithoutAWindowManagerOuterIsClient) {
  EXPECT_EQ(OuterRect({7, 9, 50, 60}, {}, false), (TWindowRect{7, 9, 50, 60}));
}

// An unframed client keeps the outer corner, so converting outer to client and back must return
// the same rectangle, even at a negative left edge.
TEST(FrameGeometry, ClientRequestGivesBackTheOuterRectangle) {
  const TWindowRect outer{-30, 40, 300, 250};
  const ClientGeometry client = ClientRequest(outer, kOpenbox);
  EXPECT_EQ(OuterRect(client, kOpenbox, false), outer);
}

TEST(FrameGeometry, ClientRequestNeverGoesBelowOnePixel) {
  // 1 less two 1-pixel sides is -1, and 10 less 20 + 5 is -15; both are raised to 1.
  const ClientGeometry client = ClientRequest({0, 0, 1, 10}, kOpenbox);
  EXPECT_EQ(client.Width, 1);
  EXPECT_EQ(client.Height, 1);
}

TEST(FrameGeometry, TheSmallestClientLeavesTheWindowsDefaultMinimumOuterSize) {
  const MinimumSize unframed = MinimumClientSize(1.0, {});
  EXPECT_EQ(unframed.Width, 136);
  EXPECT_EQ(unframed.Height, 39);
  // The framed minimum is the unframed one less the frame: 136 - 2 = 134 and 39 - 25 = 14. At 1.25
  // the outer minimum grows to 170 by about 49 before the same subtraction.
  const MinimumSize framed = MinimumClientSize(1.0, kOpenbox);
  EXPECT_EQ(framed.Width, 134);
  EXPECT_EQ(framed.Height, 14);
  const MinimumSize scaled = MinimumClientSize(1.25, kOpenbox);
  EXPECT_EQ(scaled.Width, 168);
  EXPECT_EQ(scaled.Height, 24);
  // A frame taller than the minimum still leaves the client a pixel.
  const MinimumSize thick = MinimumClientSize(1.0, {1, 1, 40, 5});
  EXPECT_EQ(thick.Height, 1);
  // No hint beyond what X carries, however big the scale.
  const MinimumSize huge = MinimumClientSize(1e9, kOpenbox);
  EXPECT_EQ(huge.Width, kMaxWindowSize);
  EXPECT_EQ(huge.Height, kMaxWindowSize);
}

TEST(FrameGeometry, OuterPixelsScaleTheClientAddTheFrameAndStayInRange) {
  EXPECT_EQ(OuterPixels(200, 1.0, 2), 202);
  // 200 × 1.5 = 300, plus 25; the next cases saturate at the int32 limits instead of wrapping.
  EXPECT_EQ(OuterPixels(200, 1.5, 25), 325);
  EXPECT_EQ(OuterPixels(INT32_MAX, 1.0, 25), INT32_MAX);
  EXPECT_EQ(OuterPixels(INT32_MAX, 2.0, 0), INT32_MAX);
  EXPECT_EQ(OuterPixels(INT32_MIN, 1.0, -1), INT32_MIN);
  EXPECT_EQ(OuterPixels(INT32_MIN, 1.0, 25), INT32_MIN + 25);
}

TEST(FrameGeometry, ClientRequestKeepsToWhatXCanCarry) {
  struct Case {
    TWindowRect outer;
    ClientGeometry client;
  };
  // In the first case, 40000 - 2 is cut to 32767 while 160 - 25 = 135 fits. In the fourth, 32769 -
  // 2 and 32792 - 25 both land exactly on 32767. In the last, 2 - 2 = 0 and 26 - 25 = 1 both give
  // 1, with the corner left at the limits.
  const Case cases[] = {
      {{0, 0, 40000, 160}, {0, 0, 32767, 135}},
      {{0, 0, INT32_MIN, INT32_MIN}, {0, 0, 1, 1}},
      {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {32767, 32767, 32767, 32767}},
      {{INT32_MIN, -40000, 32769, 32792}, {-32768, -32768, 32767, 32767}},
      {{-32768, 32767, 2, 26}, {-32768, 32767, 1, 1}},
  };
  for (const Case& c : cases) {
    const ClientGeometry client = ClientRequest(c.outer, kOpenbox);
    EXPECT_EQ(client.X, c.client.X) << c.outer.Left;
    EXPECT_EQ(client.Y, c.client.Y) << c.outer.Top;
    EXPECT_EQ(client.Width, c.client.Width) << c.outer.Width;
    EXPECT_EQ(client.Height, c.client.Height) << c.outer.Height;
  }
}

}  // namespace
}  // namespace ui::x11
