/*
 * Keeps a tree of controls on a form: each control's transform, the client area it may paint and
 * the areas it reports for repainting. Change reports what a control covered before and after a
 * move. Matrices and areas are cached, and they are dropped up the parents and down the children,
 * since each depends on the others. PaintTree numbers controls in the order that the tree sizes
 * kept by SetParent count them.
 */
#include "ui/Control.h"

#include <algorithm>
#include <array>

namespace ui {

namespace {

// Antialiased edges may touch the pixel next to a shape's box.
constexpr float kAntialiasMargin = 1;
// A turned box is marked in pieces at least this long, at most this many, so that a long
// slanted hand marks a strip along itself rather than its whole bounding box.
constexpr float kCoverPiece = 64;
constexpr float kMaxCoverPieces = 16;

float Area(const TRectF& r) { return r.Width() * r.Height(); }

TRectF Grow(const TRectF& r, float by) {
  return {r.Left - by, r.Top - by, r.Right + by, r.Bottom + by};
}

}  // namespace

void TControl::SetParent(ControlHost& form) {
  form.AddControl(*this);
  Attach(form);
}

// Each ancestor's tree size grows by this whole subtree, so PaintTree's numbering stays right. A
// control attaches only once its parent sits on a form; otherwise it attaches when the parent
// does.
void TControl::SetParent(TControl& parent) {
  parent_ = &parent;
  parent.children_.push_back(this);
  for (TControl* up = parent_; up; up = up->parent_) up->treeSize_ += treeSize_;
  ForgetAreas();
  if (parent.host_) Attach(*parent.host_);
  parent.Realign();
}

// Placed runs before the children attach and before the first mark, so a control can take host
// defaults before its area is reported.
void TControl::Attach(ControlHost& host) {
  host_ = &host;
  Placed();
  for (TControl* child : children_) child->Attach(host);
  MarkForRepaint();
}

void TControl::SetPositionX(float x) {
  if (position_.X != x) Change([&] { position_.X = x; });
}

void TControl::SetPositionY(float y) {
  if (position_.Y != y) Change([&] { position_.Y = y; });
}

void TControl::SetWidth(float width) {
  if (width_ == width) return;
  Change([&] { width_ = width; });
  Realign();
}

void TControl::SetHeight(float height) {
  if (height_ == height) return;
  Change([&] { height_ = height; });
  Realign();
}

void TControl::SetRotationAngle(float degrees) {
  if (rotationAngle_ != degrees) Change([&] { rotationAngle_ = degrees; });
}

void TControl::SetRotationCenter(TPointF fractions) {
  if (rotationCenter_ != fractions) Change([&] { rotationCenter_ = fractions; });
}

void TControl::SetAlign(TAlignLayout align) {
  if (align_ == align) return;
  align_ = align;
  if (parent_) parent_->Realign();
}

void TControl::SetClipChildren(bool clip) {
  if (clipChildren_ != clip) Change([&] { clipChildren_ = clip; });
}

void TControl::Realign() {
  for (TControl* child : children_) {
    if (child->align_ != TAlignLayout::alClient) continue;
    child->SetPositionX(0);
    child->SetPositionY(0);
    child->SetWidth(width_);
    child->SetHeight(height_);
  }
}

// The control turns about its centre point: the point moves to the origin, the box rotates, then
// the point moves back and the position is added. For a 100 by 20 box with centre (0.5, 0.5), cx
// is 50 and cy 10.
TMatrix TControl::MakeLocalMatrix() const {
  const double cx = static_cast<double>(rotationCenter_.X) * width_;
  const double cy = static_cast<double>(rotationCenter_.Y) * height_;
  return TMatrix::Translation(-cx, -cy)
      .Then(TMatrix::Rotation(rotationAngle_))
      .Then(TMatrix::Translation(cx + position_.X, cy + position_.Y));
}

TMatrix TControl::ClientMatrix() const {
  const TMatrix local = LocalMatrix();
  return parent_ ? local.Then(parent_->ClientMatrix()) : local;
}

TRectF TControl::OwnArea() const {
  TRectF area = Grow(ClientMatrix().MapBounds({0, 0, width_, height_}), kAntialiasMargin);
  if (clipChildren_) return area;
  for (const TControl* child : children_) area = Union(area, child->OwnArea());
  return area;
}

TRectF TControl::ClientArea() const {
  if (!clientArea_) clientArea_ = ClipToParents(OwnArea());
  return *clientArea_;
}

// Parents are cleared because their areas take in this one's. The whole subtree is cleared because
// its matrices hang off this control's. Each cleared control must also work out its marked areas
// again.
void TControl::ForgetAreas() {
  for (TControl* up = parent_; up; up = up->parent_) {
    up->clientArea_.reset();
    up->markedHolds_ = false;
  }
  const auto forget = [](const auto& self, TControl& control) -> void {
    control.clientArea_.reset();
    control.markedHolds_ = false;
    for (TControl* child : control.children_) self(self, *child);
  };
  forget(forget, *this);
}

std::optional<TRectF> TControl::ParentsClip() const {
  std::optional<TRectF> clip;
  for (const TControl* p = parent_; p; p = p->parent_)
    if (p->clipChildren_) {
      const TRectF box = p->ClientMatrix().MapBounds({0, 0, p->width_, p->height_});
      clip = clip ? Intersect(*clip, box) : box;
    }
  return clip;
}

TRectF TControl::ClipToParents(const TRectF& area) const { return Clipped(area, ParentsClip()); }

TRectF TControl::Clipped(const TRectF& area, const std::optional<TRectF>& clip) {
  return clip && !area.IsEmpty() ? Intersect(area, *clip) : area;
}

// A control with children, or one whose bounding box wastes little, is marked whole.
// Unseen, no area is worked out: all of the window is painted once it shows.
void TControl::MarkForRepaint() const {
  if (!host_ || host_->InvalidateAllIfUnseen(*this)) return;
  if (!markedHolds_) {
    marked_.clear();
    Cover();
    markedHolds_ = true;
  }
  for (const TRectF& area : marked_) Invalidate(area);
}

void TControl::Cover() const {
  const TMatrix matrix = ClientMatrix();
  const float length = std::max(width_, height_);
  // A 300 by 4 hand gives a count of 4.6875, so 4 pieces of 75 units; counts under 2 give 1 piece,
  // and counts over 16 stop at 16.
  const float count = length / kCoverPiece;
  // A NaN or huge length never reaches the conversion.
  const int pieces = count >= 2 ? static_cast<int>(std::min(count, kMaxCoverPieces)) : 1;
  // Unturned, 300 by 4 has a bounding area of 1200 against a limit of 2400, so it is marked whole.
  // Turned 45 degrees it is about 215 by 215, near 46200, so it is cut into pieces.
  if (!children_.empty() || pieces <= 1 ||
      Area(matrix.MapBounds({0, 0, width_, height_})) <= 2 * width_ * height_) {
    marked_.push_back(ClientArea());
    return;
  }
  const bool alongWidth = width_ >= height_;
  const float step = length / static_cast<float>(pieces);
  const std::optional<TRectF> clip = ParentsClip();
  // The box's two corners across it at `at` along it; each piece shares its first two with
  // the piece before.
  const auto across = [&](float at) -> std::array<TPointF, 2> {
    if (alongWidth) return {matrix.Map(at, 0), matrix.Map(at, height_)};
    return {matrix.Map(0, at), matrix.Map(width_, at)};
  };
  std::array<TPointF, 2> start = across(0);
  for (int i = 0; i < pieces; ++i) {
    // The last piece ends at the length itself, so rounding in the step never leaves the far end
    // unmarked.
    const float to = i + 1 == pieces ? length : step * static_cast<float>(i + 1);
    const std::array<TPointF, 2> end = across(to);
    const auto [left, right] = std::minmax({start[0].X, start[1].X, end[0].X, end[1].X});
    const auto [top, bottom] = std::minmax({start[0].Y, start[1].Y, end[0].Y, end[1].Y});
    marked_.push_back(Clipped(Grow({left, top, right, bottom}, kAntialiasMargin), clip));
    start = end;
  }
}

void TControl::Invalidate(const TRectF& area) const {
  if (host_ && !area.IsEmpty()) host_->InvalidateArea(*this, area);
}

void TControl::PaintTree(Canvas& canvas, const TRectF& dirty, const TPaintSpan& span,
                         std::size_t& number) const {
  // This control takes `number`, and its children follow from own plus one. Begin counts and End
  // does not. With own 5, tree size 3 and span 7 to 9: number becomes 8, and 5 is below 9, so the
  // walk goes in. This control does not paint, child 6 is skipped and child 7 paints.
  const std::size_t own = number;
  number += TreeSize();
  if (number <= span.Begin || own >= span.End || Intersect(ClientArea(), dirty).IsEmpty()) return;
  canvas.Save();
  // Each level adds only its local matrix onto its parent's; the clip is in this control's own
  // units.
  canvas.Concat(LocalMatrix());
  if (clipChildren_) canvas.ClipRect({0, 0, width_, height_});
  if (own >= span.Begin) Paint(canvas);
  std::size_t next = own + 1;
  for (const TControl* child : children_) child->PaintTree(canvas, dirty, span, next);
  canvas.Restore();
}

}  // namespace ui
