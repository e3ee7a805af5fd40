#include "ui/x11/render/CanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ui::x11 {

namespace {

// The server's mask for a line's band is the band's rows by the line's extent across them.
// Measured on Xvfb, a band of up to this many pixels of mask costs the server no more than
// two requests of half the size would, and the program less.
constexpr double kMaskPixels = 16384;

// Less than a sample's distance from a pixel's side.
constexpr double kNearlyWhole = 1.0 / 1024;

// One side of the whole pixels within a clip: where the side cuts into a line, it must lie on
// a pixel's side, or the line's coverage of the pixels it crosses would be wrong.
std::optional<std::int32_t> SideWithin(double side, bool cuts, double outer) {
  if (!cuts) return static_cast<std::int32_t>(outer);
  const double whole = std::round(side);
  if (std::abs(side - whole) > kNearlyWhole) return std::nullopt;
  return static_cast<std::int32_t>(whole);
}

}  // namespace

PixelRect Offset(const PixelRect& r, int dx, int dy) {
  return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

DeviceBox BoundsOfLine(const LineCorners& c) {
  const auto [left, right] = std::minmax({c[0].X, c[1].X, c[2].X, c[3].X});
  const auto [top, bottom] = std::minmax({c[0].Y, c[1].Y, c[2].Y, c[3].Y});
  return {left, top, right, bottom};
}

PixelRect PixelsTouched(const DeviceBox& box) {
  return PixelsCovering(box.Left, box.Top, box.Right, box.Bottom);
}

bool Meet(const PixelRect& a, const PixelRect& b) {
  return a.Left < b.Right && a.Right > b.Left && a.Top < b.Bottom && a.Bottom > b.Top;
}

bool AnyMeets(std::span<const PixelRect> rects, const PixelRect& r) {
  return std::ranges::any_of(rects, [&](const PixelRect& each) { return Meet(each, r); });
}

double BandRows(double across, double thickness) {
  double rows = 512;
  while (rows > 16 && rows * (rows * across + thickness * (1 + across)) > kMaskPixels) rows /= 2;
  return rows;
}

DeviceBox ExtentWithin(const LineCorners& corners, const DeviceBox& band) {
  double left = std::numeric_limits<double>::infinity(), right = -left;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    DevicePoint a = corners[i], b = corners[(i + 1) % corners.size()];
    if (a.Y > b.Y) std::swap(a, b);
    if (b.Y < band.Top || a.Y > band.Bottom) continue;
    const auto xAt = [&](double y) { return a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y); };
    const double from = a.Y >= band.Top ? a.X : xAt(band.Top);
    const double to = b.Y <= band.Bottom ? b.X : xAt(band.Bottom);
    left = std::min({left, from, to});
    right = std::max({right, from, to});
  }
  return {left, band.Top, right, band.Bottom};
}

std::optional<PixelRect> MaskedWithin(const DeviceBox& clip, const DeviceBox& bounds) {
  const auto left = SideWithin(clip.Left, clip.Left > bounds.Left, std::floor(clip.Left));
  const auto top = SideWithin(clip.Top, clip.Top > bounds.Top, std::floor(clip.Top));
  const auto right = SideWithin(clip.Right, clip.Right < bounds.Right, std::ceil(clip.Right));
  const auto bottom = SideWithin(clip.Bottom, clip.Bottom < bounds.Bottom, std::ceil(clip.Bottom));
  if (!left || !top || !right || !bottom) return std::nullopt;
  return PixelRect{*left, *top, *right, *bottom};
}

PixelRect Near(std::span<const PixelRect> region, const PixelRect& area, const DeviceBox& box,
               std::vector<PixelRect>& near) {
  near.clear();
  PixelRect covered;
  const PixelRect touched = Offset(PixelsTouched(box), area.Left, area.Top);
  for (const PixelRect& r : region) {
    if (!Meet(r, touched)) continue;
    near.push_back(Offset(r, -area.Left, -area.Top));
    covered = Union(covered, near.back());
  }
  std::sort(near.begin(), near.end(),
            [](const PixelRect& a, const PixelRect& b) { return a.Top < b.Top; });
  return covered;
}

DeviceBox Meeting(std::span<const PixelRect> near, const DeviceBox& box,
                  std::vector<PixelRect>& meeting) {
  meeting.clear();
  PixelRect covered;
  const PixelRect touched = PixelsTouched(box);
  for (const PixelRect& r : near) {
    if (r.Top >= touched.Bottom) break;
    if (!Meet(r, touched)) continue;
    meeting.push_back(r);
    covered = Union(covered, r);
  }
  return {std::max(box.Left, static_cast<double>(covered.Left)),
          std::max(box.Top, static_cast<double>(covered.Top)),
          std::min(box.Right, static_cast<double>(covered.Right)),
          std::min(box.Bottom, static_cast<double>(covered.Bottom))};
}

void RegionWithin(std::span<const PixelRect> region, const PixelRect& within, const PixelRect& area,
                  std::vector<PixelRect>& cut) {
  cut.clear();
  for (const PixelRect& r : region) {
    const PixelRect part = Intersect(r, within);
    if (!part.IsEmpty()) cut.push_back(Offset(part, -area.Left, -area.Top));
  }
}

}  // namespace ui::x11
