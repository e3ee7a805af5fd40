#include "ui/x11/render/LineMasks.h"

#include <algorithm>
#include <utility>

#include "ui/Invariant.h"
#include "ui/x11/render/CheckedPixmap.h"

namespace ui::x11 {

namespace {

// A face has few lines that stand still at a time; the masks' memory stays that of a few.
constexpr std::size_t kKept = 4;
// The lines of a frame or two: a line that moves with every frame is never found again.
constexpr std::size_t kSeen = 4;

// Moves the element to the front, keeping the others' order.
template <class T>
void ToFront(std::vector<T>& items, typename std::vector<T>::iterator item) {
  std::rotate(items.begin(), item, item + 1);
}

}  // namespace

LineMasks::LineMasks(Display* display, ::Drawable drawable, XRenderPictFormat& format)
    : display_(display), drawable_(drawable), format_(format) {
  kept_.reserve(kKept);
  seen_.reserve(kSeen + 1);
}

const LineMasks::Mask* LineMasks::Find(const LineCorners& corners) {
  const auto kept =
      std::ranges::find_if(kept_, [&](const Mask& mask) { return mask.Corners == corners; });
  if (kept == kept_.end()) return nullptr;
  ToFront(kept_, kept);
  return &kept_.front();
}

bool LineMasks::NoteUnmasked(const LineCorners& corners) {
  const auto seen = std::ranges::find(seen_, corners);
  if (seen != seen_.end()) {
    seen_.erase(seen);
    return true;
  }
  seen_.insert(seen_.begin(), corners);
  if (seen_.size() > kSeen) seen_.pop_back();
  return false;
}

const LineMasks::Mask* LineMasks::Keep(const LineCorners& corners, const PixelRect& area) {
  CLOCK_ASSERT(!area.IsEmpty());
  PixmapHandle pixmap =
      CreateCheckedPixmap(display_, drawable_, format_.depth, area.Width(), area.Height());
  if (!pixmap) return nullptr;
  PictureHandle picture(display_,
                        XRenderCreatePicture(display_, pixmap.get(), &format_, 0, nullptr));
  // A new pixmap holds anything.
  const XRenderColor transparent{0, 0, 0, 0};
  XRenderFillRectangle(display_, PictOpSrc, picture.get(), &transparent, 0, 0,
                       static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()));
  if (kept_.size() == kKept) kept_.pop_back();
  kept_.insert(kept_.begin(), {corners, area, std::move(pixmap), std::move(picture)});
  return &kept_.front();
}

}  // namespace ui::x11
