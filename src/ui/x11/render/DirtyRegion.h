#pragma once

#include <vector>

#include "ui/PixelRect.h"

namespace ui::x11 {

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
