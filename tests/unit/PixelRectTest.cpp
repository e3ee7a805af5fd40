/*
 * Checks how rectangles in scaled units map to whole device pixels and back, and how pixel
 * rectangles are intersected and joined, with the default PixelRect standing for empty.
 */
#include "ui/PixelRect.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(PixelRect, PixelsCoveringAnAreaGoOutwardsToWholePixels) {
  struct Case {
    double scale;
    TRectF units;
    PixelRect pixels;
  } cases[] = {
      {1.0, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {1.0, {0.5F, 0.25F, 9.5F, 9.01F}, {0, 0, 10, 10}},
      {1.5, {1, 1, 3, 3}, {1, 1, 5, 5}},
      {1.25, {-3.5F, -0.1F, 0.1F, 1}, {-5, -1, 1, 2}},
      // An Xft.dpi of 100 gives a scale no binary fraction holds.
      {100.0 / 96, {96, 0, 192, 1}, {100, 0, 200, 2}},
      {2.0, {-1e30F, 0, 1e30F, 1}, {-1000000000, 0, 1000000000, 2}},
  };
  // At scale 1.25 the row {-3.5, -0.1, 0.1, 1} becomes -4.375, -0.125, 0.125, 1.25; flooring the
  // first two and raising the last two gives {-5, -1, 1, 2}.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.units.Left << "," << c.units.Top);
    EXPECT_EQ(PixelsCovering(c.units, c.scale), c.pixels);
  }
}

TEST(PixelRect, UnitsOfPixelsUndoTheScale) {
  EXPECT_EQ(UnitsOf({0, 0, 250, 200}, 1.25), (TRectF{0, 0, 200, 160}));
  EXPECT_EQ(UnitsOf({-3, 5, 3, 7}, 2.0), (TRectF{-1.5F, 2.5F, 1.5F, 3.5F}));
}

TEST(PixelRect, IntersectionAndUnion) {
  EXPECT_EQ(Intersect(PixelRect{0, 0, 10, 10}, {0, 0, 5, 20}), (PixelRect{0, 0, 5, 10}));
  EXPECT_EQ(Intersect(PixelRect{0, 0, 10, 10}, {10, 0, 20, 10}), PixelRect{});
  EXPECT_EQ(Union(PixelRect{}, {1, 2, 3, 4}), (PixelRect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace ui
