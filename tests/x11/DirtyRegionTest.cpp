#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "ui/x11/render/DirtyRegion.h"

namespace ui::x11 {
namespace {

struct Case {
  const char* name;
  std::vector<PixelRect> added;
  std::vector<PixelRect> expected;
};

// `count` one-pixel rectangles 10 pixels apart on one row: none is worth merging with another.
std::vector<PixelRect> Apart(int count) {
  std::vector<PixelRect> rects;
  for (int i = 0; i < count; ++i) rects.push_back({10 * i, 0, 10 * i + 1, 1});
  return rects;
}

// Named in test listings by the case, not by its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DirtyRegionCase : public ::testing::TestWithParam<Case> {};

TEST_P(DirtyRegionCase, CoalescesAsExpected) {
  DirtyRegion region;
  for (const PixelRect& r : GetParam().added) region.Add(r);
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
        Case{"AOnePixelGapKeepsThemApart",
             {{0, 0, 10, 10}, {11, 0, 21, 10}},
             {{0, 0, 10, 10}, {11, 0, 21, 10}}},
        Case{"DiagonalNeighboursStayApart",
             {{0, 0, 10, 10}, {10, 10, 20, 20}},
             {{0, 0, 10, 10}, {10, 10, 20, 20}}},
        // The third joins the first and then, grown, the second too.
        Case{"ABridgeJoinsBoth",
             {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 0, 25, 10}},
             {{0, 0, 30, 10}}},
        Case{"AsManyAsTwoSlantedHandsInPiecesStaySeparate", Apart(32), Apart(32)},
        Case{"TooManyBecomeTheirBoundingBox", Apart(33), {{0, 0, 321, 1}}}),
    [](const ::testing::TestParamInfo<Case>& test) { return test.param.name; });

}  // namespace
}  // namespace ui::x11
