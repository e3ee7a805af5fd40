/*
 * Parameterized tests of DirtyRegion, which gathers the rectangles passed to Add and reports them
 * through Rects. Each Case adds its rectangles in order and compares the whole list, so both the
 * count and the order of the result are checked. Rectangles are given as left, top, right and
 * bottom: zero or negative width is dropped, overlapping or edge-sharing rectangles merge,
 * corner-touching ones do not, and past a count the region collapses to one bounding box.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/x11/DirtyRegion.h"

namespace ui::x11 {
namespace {

struct Case {
  const char* name;
  // Passed to Add in this order; merges can depend on it.
  std::vector<PixelRect> added;
  std::vector<PixelRect> expected;
};

class DirtyRegionCase : public ::testing::TestWithParam<Case> {};

TEST_P(DirtyRegionCase, CoalescesAsExpected) {
  DirtyRegion region;
  for (const PixelRect& r : GetParam().added) region.Add(r);
  // The whole vector must match, order included.
  EXPECT_EQ(region.Rects(), GetParam().expected);
}

// A second hand's old and new boxes overlap almost wholly; numerals far apart do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirtyRegionCase,
    ::testing::Values(
        Case{"EmptyIsIgnored", {{5, 5, 5, 9}, {3, 3, 1, 8}}, {}},
        Case{"OverlappingBecomeOne", {{0, 0, 100, 100}, {10, 10, 110, 110}}, {{0, 0, 110, 110}}},
        Case{"TouchingInLineBecomeOne", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        Case{"ContainedDisappears", {{0, 0, 50, 50}, {10, 10, 20, 20}}, {{0, 0, 50, 50}}},
        Case{"DistantStayApart",
             {{0, 0, 10, 10}, {100, 100, 110, 110}},
             {{0, 0, 10, 10}, {100, 100, 110, 110}}},
        Case{"DiagonalNeighboursStayApart",
             {{0, 0, 10, 10}, {10, 10, 20, 20}},
             {{0, 0, 10, 10}, {10, 10, 20, 20}}},
        // The third joins the first and then, grown, the second too.
        Case{"ABridgeJoinsBoth",
             {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 0, 25, 10}},
             {{0, 0, 30, 10}}},
        Case{"TooManyBecomeTheirBoundingBox",
             {{0, 0, 1, 1},
              {10, 0, 11, 1},
              {20, 0, 21, 1},
              {30, 0, 31, 1},
              {40, 0, 41, 1},
              {50, 0, 51, 1},
              {60, 0, 61, 1},
              {70, 0, 71, 1},
              {80, 0, 81, 1}},
             {{0, 0, 81, 1}}}),
    [](const ::testing::TestParamInfo<Case>& test) { return test.param.name; });

}  // namespace
}  // namespace ui::x11
