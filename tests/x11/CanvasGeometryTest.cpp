// The canvas's geometry without a server: the pixels a box touches, the whole pixels a kept
// line may be drawn on, the bands a line is sent in, and the rectangles of a clip region that
// a line and its bands meet.
#include "ui/x11/render/CanvasGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace ui::x11 {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Left and top round down and right and bottom round up. For example, −1.25 gives −2, 2.5 gives 3,
// and 10.001 reaches into pixel 10, so the right side becomes 11.
TEST(CanvasGeometry, ABoxTouchesEveryPixelItReachesIntoAndNoMore) {
  struct Case {
    const char* name;
    DeviceBox box;
    PixelRect touched;
  };
  const Case cases[] = {
      {"on whole pixels", {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"within pixels", {0.5, 0.5, 2.5, 2.5}, {0, 0, 3, 3}},
      {"left of and above the origin", {-0.5, -1.25, 0.25, 0}, {-1, -2, 1, 0}},
      {"barely into the next pixel", {0, 0, 10.001, 10}, {0, 0, 11, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PixelsTouched(c.box), c.touched);
  }
}

// MaskedWithin gives nullopt when the clip cuts the line inside a pixel. Otherwise it gives the
// whole-pixel rectangle the line may be drawn on, which is the clip rounded outward.
TEST(CanvasGeometry, AKeptLineIsDrawnOnlyWhereTheClipCutsItOnPixelSides) {
  struct Case {
    const char* name;
    DeviceBox clip;
    DeviceBox line;
    std::optional<PixelRect> within;
  };
  const Case cases[] = {
      {"cut on whole pixels", {10, 10, 50, 50}, {0, 0, 100, 100}, PixelRect{10, 10, 50, 50}},
      {"cut within a pixel on the left", {10.5, 10, 50, 50}, {0, 0, 100, 100}, std::nullopt},
      {"cut within a pixel at the bottom", {10, 10, 50, 49.5}, {0, 0, 100, 100}, std::nullopt},
      // A panel's clip from 11 to 35 units across, at 125 %: its sides fall on quarter pixels.
      {"a clip in units at 125 %", {13.75, 0, 43.75, 100}, {0, 0, 100, 100}, std::nullopt},
      {"uncut by sides within pixels",
       {10.5, 10.25, 50.5, 50.75},
       {20, 20, 30, 30},
       PixelRect{10, 10, 51, 51}},
      {"cut within a pixel on a side the line does not reach",
       {10, 10, 50.5, 50},
       {0, 0, 40, 100},
       PixelRect{10, 10, 51, 50}},
      {"cut less than a sample from a pixel's side",
       {10.0005, 10, 50, 49.9995},
       {0, 0, 100, 100},
       PixelRect{10, 10, 50, 50}},
      {"cut a sample or more from a pixel's side",
       {10.002, 10, 50, 50},
       {0, 0, 100, 100},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskedWithin(c.clip, c.line), c.within);
  }
}

// In these cases the rows fall as the line gets thicker or more slanted, and a flat line, with an
// infinite across, gets the floor of 16.
TEST(CanvasGeometry, BandsAreAsTallAsTheirMaskAllowsAndNeverFewerThanSixteenRows) {
  struct Case {
    const char* name;
    double across;
    double thickness;
    double rows;
  };
  const Case cases[] = {
      {"a thin upright line", 0, 2, 512},      {"a thick upright line", 0, 100, 128},
      {"a thin line at 45 degrees", 1, 2, 64}, {"a flat line", kInfinity, 2, 16},
      {"a wide slanted line", 20, 50, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BandRows(c.across, c.thickness), c.rows);
  }
}

// The band's top and bottom come back unchanged; only left and right are found.
TEST(CanvasGeometry, ALinesExtentAcrossABandIsWhereItsSidesCrossTheBandsRows) {
  // A diamond standing on its corner: 100 wide and high, its middle at (50, 50).
  const LineCorners diamond{DevicePoint{50, 0}, {100, 50}, {50, 100}, {0, 50}};
  const LineCorners upright{DevicePoint{10, 0}, {20, 0}, {20, 100}, {10, 100}};
  struct Case {
    const char* name;
    LineCorners corners;
    DeviceBox band;
    double left, right;
  };
  const Case cases[] = {
      {"an upright line's middle rows", upright, {0, 40, 200, 50}, 10, 20},
      {"the diamond's top rows", diamond, {0, 0, 200, 10}, 40, 60},
      {"rows round the diamond's middle", diamond, {0, 25, 200, 75}, 0, 100},
      {"the diamond's bottom rows", diamond, {0, 90, 200, 100}, 40, 60},
      {"rows below the diamond", diamond, {0, 200, 200, 210}, kInfinity, -kInfinity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DeviceBox extent = ExtentWithin(c.corners, c.band);
    EXPECT_DOUBLE_EQ(extent.Left, c.left);
    EXPECT_DOUBLE_EQ(extent.Right, c.right);
    EXPECT_EQ(extent.Top, c.band.Top);
    EXPECT_EQ(extent.Bottom, c.band.Bottom);
  }
}

// Near moves the box into window pixels by the area's origin and collects the region's rectangles
// that its touched pixels overlap. It sorts them top down and hands them back in the drawable's
// pixels. The return value is their bounding rectangle.
TEST(CanvasGeometry, TheRectanglesNearALineAreThoseItsPixelsMeetFromTheTopDown) {
  // In the window's pixels, the lowest first.
  const std::vector<PixelRect> region{{0, 50, 10, 60}, {100, 0, 110, 10}, {0, 0, 10, 10}};
  struct Case {
    const char* name;
    PixelRect area;  // the drawable's, in the window
    DeviceBox box;   // in the drawable's pixels
    std::vector<PixelRect> near;
    PixelRect covered;
  };
  const Case cases[] = {
      {"two of three, from the top down",
       {0, 0, 200, 200},
       {5, 5, 8, 55},
       {{0, 0, 10, 10}, {0, 50, 10, 60}},
       {0, 0, 10, 60}},
      {"in the pixels of a drawable further right",
       {100, 0, 200, 100},
       {2, 2, 4, 4},
       {{0, 0, 10, 10}},
       {0, 0, 10, 10}},
      {"a box that only touches a rectangle's side", {0, 0, 200, 200}, {10, 0, 12, 5}, {}, {}},
      {"a box reaching into a rectangle's last column",
       {0, 0, 200, 200},
       {9.5, 0, 12, 5},
       {{0, 0, 10, 10}},
       {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PixelRect> near;
    EXPECT_EQ(Near(region, c.area, c.box, near), c.covered);
    EXPECT_EQ(near, c.near);
  }
}

// Meeting keeps the near rectangles that the band's touched pixels overlap and cuts the band to
// their bounding box.
TEST(CanvasGeometry, ABandMeetsTheNearRectanglesItsPixelsReachAndIsCutToWhatTheyCover) {
  // From the top down, as Near leaves them.
  const std::vector<PixelRect> near{{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 20, 10, 30}};
  struct Case {
    const char* name;
    DeviceBox band;
    std::vector<PixelRect> meeting;
    DeviceBox cut;
  };
  const Case cases[] = {
      {"within one", {2, 5, 8, 8}, {{0, 0, 10, 10}}, {2, 5, 8, 8}},
      {"over one's corner", {-5, -5, 5, 5}, {{0, 0, 10, 10}}, {0, 0, 5, 5}},
      {"across two side by side", {5, 2, 25, 8}, {{0, 0, 10, 10}, {20, 0, 30, 10}}, {5, 2, 25, 8}},
      {"over a gap, reaching into the one below",
       {2, 12, 8, 20.5},
       {{0, 20, 10, 30}},
       {2, 20, 8, 20.5}},
      {"in the gap between them", {12, 12, 18, 18}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PixelRect> meeting;
    const DeviceBox cut = Meeting(near, c.band, meeting);
    EXPECT_EQ(meeting, c.meeting);
    // Where nothing meets, the cut is not checked.
    if (c.meeting.empty()) continue;
    EXPECT_DOUBLE_EQ(cut.Left, c.cut.Left);
    EXPECT_DOUBLE_EQ(cut.Top, c.cut.Top);
    EXPECT_DOUBLE_EQ(cut.Right, c.cut.Right);
    EXPECT_DOUBLE_EQ(cut.Bottom, c.cut.Bottom);
  }
}

// RegionWithin fills cut with each rectangle's intersection with within, moved into the drawable's
// pixels by subtracting the area's origin. For example, {20, 0, 30, 10} meets {5, 5, 25, 25} in
// {20, 5, 25, 10}, which minus (0, 5) is {20, 0, 25, 5}.
TEST(CanvasGeometry, ARegionWithinAnAreaIsWhatItsRectanglesCoverThereInTheDrawablesPixels) {
  const std::vector<PixelRect> region{{0, 0, 10, 10}, {20, 0, 30, 10}, {0, 20, 10, 30}};
  struct Case {
    const char* name;
    PixelRect within;  // in the window's pixels
    PixelRect area;    // the drawable's, in the window
    std::vector<PixelRect> cut;
  };
  const Case cases[] = {
      {"all of it", {0, 0, 100, 100}, {0, 0, 100, 100}, region},
      {"cut, in a drawable further down",
       {5, 5, 25, 25},
       {0, 5, 100, 100},
       {{5, 0, 10, 5}, {20, 0, 25, 5}, {5, 15, 10, 20}}},
      {"nothing of it", {12, 12, 18, 18}, {0, 0, 100, 100}, {}},
      {"an empty area", {}, {0, 0, 100, 100}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stale rectangle shows that the call replaces what cut held rather than adding to it.
    std::vector<PixelRect> cut{{1, 2, 3, 4}};  // what an earlier call left
    RegionWithin(region, c.within, c.area, cut);
    EXPECT_EQ(cut, c.cut);
  }
}

}  // namespace
}  // namespace ui::x11
