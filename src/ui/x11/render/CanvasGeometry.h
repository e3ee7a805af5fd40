#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ui/PixelRect.h"
#include "ui/x11/render/LineTrapezoids.h"

namespace ui::x11 {

// The geometry of the canvas's clips and of the bands it sends a line in, apart from the
// requests that carry them: boxes in fractional pixels, rectangles of whole ones, and the
// rectangles of a clip by window pixels.

PixelRect Offset(const PixelRect& r, int dx, int dy);

// The smallest box that holds the line's corners.
DeviceBox BoundsOfLine(const LineCorners& corners);

// The whole pixels a box touches: a rectangle of pixels meets the box when it meets them.
PixelRect PixelsTouched(const DeviceBox& box);

bool Meet(const PixelRect& a, const PixelRect& b);
// Whether any of the rectangles meets `r`.
bool AnyMeets(std::span<const PixelRect> rects, const PixelRect& r);

// The rows of the bands a line is sent in: fewer requests for a steep line, smaller masks for
// a slanted one. `across` is the line's run across a row, `thickness` in pixels.
double BandRows(double across, double thickness);

// Where the convex quadrilateral lies across the rows of `band`.
DeviceBox ExtentWithin(const LineCorners& corners, const DeviceBox& band);

// The whole pixels of the clip that a line within `bounds` may be drawn on through its mask;
// none when a side of the clip cuts the line within a pixel.
std::optional<PixelRect> MaskedWithin(const DeviceBox& clip, const DeviceBox& bounds);

// Of a region's rectangles in the window's pixels, those that meet `box`, given in the pixels
// of the drawable that stands for `area` of the window: into `near`, in the drawable's pixels,
// from the top down, as the bands go; and what they cover together.
PixelRect Near(std::span<const PixelRect> region, const PixelRect& area, const DeviceBox& box,
               std::vector<PixelRect>& near);

// Of `near`, from the top down, those that meet the box, into `meeting`; and what they cover
// of it.
DeviceBox Meeting(std::span<const PixelRect> near, const DeviceBox& box,
                  std::vector<PixelRect>& meeting);

// What the region's rectangles cover of `within`, both in the window's pixels: into `cut`, in
// the pixels of the drawable that stands for `area`.
void RegionWithin(std::span<const PixelRect> region, const PixelRect& within, const PixelRect& area,
                  std::vector<PixelRect>& cut);

}  // namespace ui::x11
