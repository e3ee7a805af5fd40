#pragma once

#include <array>
#include <cstddef>

namespace ui::x11 {

struct DevicePoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

struct DeviceBox {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A line's rectangle, as the canvas cuts it into trapezoids.
using LineCorners = std::array<DevicePoint, 4>;

// A trapezoid with horizontal top and bottom, given by the x of its left and right edges at both.
struct Trapezoid {
  double Top = 0, Bottom = 0;
  double LeftAtTop = 0, LeftAtBottom = 0;
  double RightAtTop = 0, RightAtBottom = 0;
};

// A quadrilateral cut to a box has at most eight corners, and so seven heights between them.
struct Trapezoids {
  std::array<Trapezoid, 7> Items;
  std::size_t Count = 0;
};

// What lies within `box` of the convex quadrilateral `corners` (in order around it), as
// trapezoids one above the other, each between two heights of the corners of that part.
Trapezoids TrapezoidsWithin(const LineCorners& corners, const DeviceBox& box);

}  // namespace ui::x11
