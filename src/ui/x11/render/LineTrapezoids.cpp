#include "ui/x11/render/LineTrapezoids.h"

#include <algorithm>
#include <limits>

namespace ui::x11 {

namespace {

// A convex polygon of at most eight corners, in order around it.
struct Polygon {
  std::array<DevicePoint, 8> Corners;
  std::size_t Count = 0;

  void Add(const DevicePoint& p) { Corners[Count++] = p; }
};

// Sutherland and Hodgman's clip by one side of the box: `inside` holds for the kept side,
// `cross` gives the point where an edge crosses the side. A convex quadrilateral gains at
// most one corner a side.
template <class Inside, class Cross>
Polygon ClipBy(const Polygon& polygon, Inside inside, Cross cross) {
  // Mostly the whole line lies on the kept side.
  if (std::all_of(polygon.Corners.begin(),
                  polygon.Corners.begin() + static_cast<std::ptrdiff_t>(polygon.Count), inside))
    return polygon;
  Polygon kept;
  for (std::size_t i = 0; i < polygon.Count; ++i) {
    const DevicePoint& a = polygon.Corners[i];
    const DevicePoint& b = polygon.Corners[(i + 1) % polygon.Count];
    if (inside(a)) kept.Add(a);
    if (inside(a) != inside(b)) kept.Add(cross(a, b));
  }
  return kept;
}

// Cut by the box's left and right sides only: its top and bottom become the heights the
// trapezoids are taken between, which costs far less than cutting the polygon by them too.
Polygon ClipAcross(const LineCorners& corners, const DeviceBox& box) {
  Polygon polygon;
  for (const DevicePoint& p : corners) polygon.Add(p);
  const auto atX = [](double x) {
    return [x](const DevicePoint& a, const DevicePoint& b) {
      return DevicePoint{x, a.Y + (x - a.X) * (b.Y - a.Y) / (b.X - a.X)};
    };
  };
  polygon = ClipBy(
      polygon, [&](const DevicePoint& p) { return p.X >= box.Left; }, atX(box.Left));
  return ClipBy(
      polygon, [&](const DevicePoint& p) { return p.X <= box.Right; }, atX(box.Right));
}

struct Span {
  double Left = std::numeric_limits<double>::infinity();
  double Right = -std::numeric_limits<double>::infinity();
};

// Where the row at `y` crosses the polygon; for a convex one, a span that changes linearly
// between the heights of its corners.
Span SpanAt(const Polygon& polygon, double y) {
  Span span;
  for (std::size_t i = 0; i < polygon.Count; ++i) {
    const DevicePoint& a = polygon.Corners[i];
    const DevicePoint& b = polygon.Corners[(i + 1) % polygon.Count];
    if (y < std::min(a.Y, b.Y) || y > std::max(a.Y, b.Y)) continue;
    const double from =
        a.Y == b.Y ? std::min(a.X, b.X) : a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
    const double to = a.Y == b.Y ? std::max(a.X, b.X) : from;
    span.Left = std::min(span.Left, from);
    span.Right = std::max(span.Right, to);
  }
  return span;
}

}  // namespace

Trapezoids TrapezoidsWithin(const LineCorners& corners, const DeviceBox& box) {
  const Polygon polygon = ClipAcross(corners, box);
  Trapezoids result;
  if (polygon.Count <= 2) return result;
  const auto first = polygon.Corners.begin();
  const auto last = first + static_cast<std::ptrdiff_t>(polygon.Count);
  const auto [lowest, highest] = std::minmax_element(
      first, last, [](const DevicePoint& a, const DevicePoint& b) { return a.Y < b.Y; });
  const double top = std::max(box.Top, lowest->Y), bottom = std::min(box.Bottom, highest->Y);
  if (!(top < bottom)) return result;
  // The corners between the two, and the two themselves.
  std::array<double, 10> heights{};
  std::size_t count = 0;
  heights[count++] = top;
  for (auto p = first; p != last; ++p)
    if (p->Y > top && p->Y < bottom) heights[count++] = p->Y;
  heights[count++] = bottom;
  std::sort(heights.begin() + 1, heights.begin() + static_cast<std::ptrdiff_t>(count) - 1);
  // Each height's span once: the bottom of one trapezoid is the top of the next.
  Span upper = SpanAt(polygon, heights[0]);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const double from = heights[i], to = heights[i + 1];
    if (!(from < to)) continue;
    const Span lower = SpanAt(polygon, to);
    result.Items[result.Count++] = {from, to, upper.Left, lower.Left, upper.Right, lower.Right};
    upper = lower;
  }
  return result;
}

}  // namespace ui::x11
