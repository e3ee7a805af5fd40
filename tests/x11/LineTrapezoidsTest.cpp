// A line's rectangle cut to a box, as trapezoids: they cover what lies within the box, no
// more, and no point of theirs lies outside it.
#include "ui/x11/render/LineTrapezoids.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace ui::x11 {
namespace {

// Each trapezoid's area is its height times the mean of its widths at top and bottom. The sum
// equals the covered area only if no two trapezoids overlap.
double AreaOf(const Trapezoids& t) {
  double area = 0;
  for (std::size_t i = 0; i < t.Count; ++i) {
    const Trapezoid& z = t.Items[i];
    area += (z.Bottom - z.Top) *
            ((z.RightAtTop - z.LeftAtTop) + (z.RightAtBottom - z.LeftAtBottom)) / 2;
  }
  return area;
}

// Corners of a w-by-h rectangle centred on cx, cy, each taken from an offset of (±w/2, ±h/2) in
// order round the rectangle and turned about the centre by the given angle.
std::array<DevicePoint, 4> Turned(double cx, double cy, double w, double h, double degrees) {
  const double r = degrees * 3.14159265358979323846 / 180, c = std::cos(r), s = std::sin(r);
  std::array<DevicePoint, 4> corners{};
  const double xs[] = {-w / 2, w / 2, w / 2, -w / 2}, ys[] = {-h / 2, -h / 2, h / 2, h / 2};
  for (std::size_t i = 0; i < 4; ++i)
    corners[i] = {cx + xs[i] * c - ys[i] * s, cy + xs[i] * s + ys[i] * c};
  return corners;
}

TEST(LineTrapezoids, CoverWhatLiesWithinTheBoxAndNothingOutsideIt) {
  struct Case {
    const char* name;
    std::array<DevicePoint, 4> corners;
    DeviceBox box;
    double area;
  };
  // An area of -1 asks for the value worked out below. "Half of a square" is centred on the box's
  // left edge, so 10 × 20 of it lies inside. The 40-wide square turned 45 degrees has its sides 20
  // from the centre, so it covers the whole 20-by-20 box.
  const Case cases[] = {
      {"a rectangle inside", Turned(50, 50, 20, 10, 0), {0, 0, 100, 100}, 200},
      {"a turned square inside", Turned(50, 50, 20, 20, 45), {0, 0, 100, 100}, 400},
      {"a thin hand across the box", Turned(50, 50, 200, 2, 30), {40, 40, 60, 60}, -1},
      {"half of a square left of the box", Turned(0, 50, 20, 20, 0), {0, 0, 100, 100}, 200},
      {"a square cut by all four sides", Turned(50, 50, 40, 40, 45), {40, 40, 60, 60}, 400},
      {"outside", Turned(200, 200, 20, 20, 10), {0, 0, 100, 100}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Trapezoids t = TrapezoidsWithin(c.corners, c.box);
    // A line 2 wide at 30 degrees leaves a 20-wide box by its sides, 20 / cos(30) along itself.
    const double area = c.area >= 0 ? c.area : 2 * 20 / std::cos(30 * 3.14159265358979323846 / 180);
    EXPECT_NEAR(AreaOf(t), area, 1e-6);
    for (std::size_t i = 0; i < t.Count; ++i) {
      const Trapezoid& z = t.Items[i];
      // Each trapezoid must have positive height, stay inside the box within 1e-9, and keep its
      // left edge at or left of its right edge at both top and bottom.
      EXPECT_LT(z.Top, z.Bottom);
      EXPECT_GE(z.Top, c.box.Top - 1e-9);
      EXPECT_LE(z.Bottom, c.box.Bottom + 1e-9);
      for (double x : {z.LeftAtTop, z.LeftAtBottom, z.RightAtTop, z.RightAtBottom}) {
        EXPECT_GE(x, c.box.Left - 1e-9);
        EXPECT_LE(x, c.box.Right + 1e-9);
      }
      EXPECT_LE(z.LeftAtTop, z.RightAtTop + 1e-9);
      EXPECT_LE(z.LeftAtBottom, z.RightAtBottom + 1e-9);
      // Consecutive trapezoids must stack, each starting exactly where the one before it ended.
      if (i > 0) {
        EXPECT_DOUBLE_EQ(t.Items[i - 1].Bottom, z.Top) << "one above the other";
      }
    }
  }
}

}  // namespace
}  // namespace ui::x11
