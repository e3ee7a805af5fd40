/*
 * Tests the X11 mapping between a client window's geometry and the outer rectangle of its
 * window-manager frame, in both directions, using the frame extents of one window manager's
 * default theme.
 */
#include <gtest/gtest.h>

#include "ui/x11/FrameGeometry.h"

namespace ui::x11 {
namespace {

// openbox's default theme: 1 pixel at the sides, a 20-pixel title and a 5-pixel handle.
constexpr FrameExtents kOpenbox{1, 1, 20, 5};

TEST(FrameGeometry, AFramedClientSitsInsideItsFrame) {
  // Outer x = 101 − 1 = 100, y = 100 − 20 = 80, width = 1 + 198 + 1 = 200, and height = 20 + 135 +
  // 5 = 160.
  EXPECT_EQ(OuterRect({101, 100, 198, 135}, kOpenbox, true), (TWindowRect{100, 80, 200, 160}));
}

TEST(FrameGeometry, AnUnframedClientStandsWhereItsFrameWillGo) {
  // Unframed, the client's position is taken as the outer corner, and only the size grows by the
  // frame.
  EXPECT_EQ(OuterRect({100, 80, 198, 135}, kOpenbox, false), (TWindowRect{100, 80, 200, 160}));
}

TEST(FrameGeometry, WithoutAWindowManagerOuterIsClient) {
  EXPECT_EQ(OuterRect({7, 9, 50, 60}, {}, false), (TWindowRect{7, 9, 50, 60}));
}

TEST(FrameGeometry, ClientRequestGivesBackTheOuterRectangle) {
  const TWindowRect outer{-30, 40, 300, 250};
  const ClientGeometry client = ClientRequest(outer, kOpenbox);
  // ClientRequest and OuterRect are inverses for an unframed client, even with a negative x.
  EXPECT_EQ(OuterRect(client, kOpenbox, false), outer);
}

TEST(FrameGeometry, ClientRequestNeverGoesBelowOnePixel) {
  // The outer rectangle is narrower than the two 1-pixel sides and shorter than 20 + 5, so both
  // client sizes stop at 1.
  const ClientGeometry client = ClientRequest({0, 0, 1, 10}, kOpenbox);
  EXPECT_EQ(client.Width, 1);
  EXPECT_EQ(client.Height, 1);
}

}  // namespace
}  // namespace ui::x11
