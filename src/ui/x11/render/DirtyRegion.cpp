#include "ui/x11/render/DirtyRegion.h"

#include <algorithm>
#include <cstdint>

namespace ui::x11 {

namespace {

// Past this many rectangles the copies cost more in requests than the pixels they spare; a
// slanted hand at a large size is marked in up to 16 pieces before and 16 after a turn.
constexpr std::size_t kMaxRects = 32;

std::int64_t Area(const PixelRect& r) { return std::int64_t{r.Width()} * r.Height(); }

}  // namespace

void DirtyRegion::Add(PixelRect r) {
  if (r.IsEmpty()) return;
  // A merge can make the new rectangle worth merging with one passed over before.
  for (auto it = rects_.begin(); it != rects_.end();) {
    // Apart, their bounding box holds the gap between them as well: never worth it.
    if (it->Left > r.Right || r.Left > it->Right || it->Top > r.Bottom || r.Top > it->Bottom) {
      ++it;
      continue;
    }
    const PixelRect both{std::min(it->Left, r.Left), std::min(it->Top, r.Top),
                         std::max(it->Right, r.Right), std::max(it->Bottom, r.Bottom)};
    if (Area(both) <= Area(*it) + Area(r)) {
      r = both;
      rects_.erase(it);
      it = rects_.begin();
    } else {
      ++it;
    }
  }
  rects_.push_back(r);
  if (rects_.size() > kMaxRects) rects_.assign(1, BoundsOf(rects_));
}

}  // namespace ui::x11
