#pragma once

#include <vector>

namespace ui::x11 {

// A rectangle of whole pixels, right and bottom exclusive.
struct PixelRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

PixelRect Union(const PixelRect& a, const PixelRect& b);
PixelRect Intersect(const PixelRect& a, const PixelRect& b);

// Areas waiting to be painted or copied, as a few rectangles: two are merged when their
// bounding box costs no more pixels than the two apart, so overlapping and touching damage
// becomes one rectangle while distant spots stay separate.
class DirtyRegion {
 public:
  void Add(PixelRect r);
  const std::vector<PixelRect>& Rects() const { return rects_; }
  bool IsEmpty() const { return rects_.empty(); }
  void Clear() { rects_.clear(); }

 private:
  std::vector<PixelRect> rects_;
};

}  // namespace ui::x11
