#include "ui/x11/XRenderCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "ui/x11/XRectangle.h"

namespace ui::x11 {

namespace {

XFixed Fixed(double value) { return XDoubleToFixed(value); }

XTrapezoid XTrapezoidOf(const Trapezoid& t) {
  // Each edge's points are where it crosses the top and the bottom, not the line's ends.
  return {Fixed(t.Top),
          Fixed(t.Bottom),
          {{Fixed(t.LeftAtTop), Fixed(t.Top)}, {Fixed(t.LeftAtBottom), Fixed(t.Bottom)}},
          {{Fixed(t.RightAtTop), Fixed(t.Top)}, {Fixed(t.RightAtBottom), Fixed(t.Bottom)}}};
}

DeviceBox BoundsOf(const LineCorners& c) {
  const auto [left, right] = std::minmax({c[0].X, c[1].X, c[2].X, c[3].X});
  const auto [top, bottom] = std::minmax({c[0].Y, c[1].Y, c[2].Y, c[3].Y});
  return {left, top, right, bottom};
}

PixelRect Offset(const PixelRect& r, int dx, int dy) {
  return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// The server's mask for a line's band is the band's rows by the line's extent across them.
// Measured on Xvfb, a band of up to this many pixels of mask costs the server no more than
// two requests of half the size would, and the program less.
constexpr double kMaskPixels = 16384;

// The rows of the bands a line is sent in: fewer requests for a steep line, smaller masks for
// a slanted one. `across` is the line's run across a row, `thickness` in pixels.
double BandRows(double across, double thickness) {
  double rows = 512;
  while (rows > 16 && rows * (rows * across + thickness * (1 + across)) > kMaskPixels) rows /= 2;
  return rows;
}

// Where the convex quadrilateral lies across the rows of `band`.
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

}  // namespace

XRenderCanvas::XRenderCanvas(Display* display, ::Drawable drawable, XRenderPictFormat& format,
                             cairo_surface_t& surface, cairo::FontSet& fonts, double scale,
                             const PixelRect& area)
    : display_(display),
      surface_(surface),
      cairo_(surface, fonts),
      scale_(scale),
      area_(area),
      picture_(display, XRenderCreatePicture(display, drawable, &format, 0, nullptr)),
      copies_(display, XRenderCreatePicture(display, drawable, &format, 0, nullptr)),
      banded_(display, XRenderCreatePicture(display, drawable, &format, 0, nullptr)),
      mask_(XRenderFindStandardFormat(display, PictStandardA8)) {
  if (mask_ != nullptr) masks_.emplace(display, drawable, *mask_);
  // Deep enough for the control tree; deeper ones grow it.
  states_.reserve(32);
  clips_.reserve(32);
  regions_.reserve(64);
  states_.push_back(
      {.Matrix = {},
       .Box = {0, 0, static_cast<double>(area.Width()), static_cast<double>(area.Height())},
       .BoxIsClip = true,
       .Clips = 0,
       .Regions = 0,
       .Window = std::nullopt});
}

void XRenderCanvas::Save() { states_.push_back(Current()); }

void XRenderCanvas::Restore() {
  if (states_.size() > 1) states_.pop_back();
}

void XRenderCanvas::Concat(const TMatrix& m) { Current().Matrix = m.Then(Current().Matrix); }

DevicePoint XRenderCanvas::WindowPixelOf(double x, double y) const {
  const TMatrix& m = states_.back().Matrix;
  return {(m.XX * x + m.XY * y + m.X0) * scale_, (m.YX * x + m.YY * y + m.Y0) * scale_};
}

DevicePoint XRenderCanvas::PixelOf(double x, double y) const {
  const DevicePoint p = WindowPixelOf(x, y);
  return {p.X - area_.Left, p.Y - area_.Top};
}

void XRenderCanvas::MoveTo(const PixelRect& area) {
  area_ = area;
  states_.front().Box = {0, 0, static_cast<double>(area.Width()), static_cast<double>(area.Height())};
  copiesFor_.reset();
}

void XRenderCanvas::Narrow(const DeviceBox& box, bool exact) {
  State& s = Current();
  s.Box = {std::max(s.Box.Left, box.Left), std::max(s.Box.Top, box.Top),
           std::min(s.Box.Right, box.Right), std::min(s.Box.Bottom, box.Bottom)};
  s.BoxIsClip = s.BoxIsClip && exact;
}

void XRenderCanvas::ClipRect(const TRectF& r) {
  State& s = Current();
  clips_.resize(s.Clips);
  clips_.push_back({.Matrix = s.Matrix, .Rect = r, .Window = std::nullopt});
  s.Clips = clips_.size();
  const bool straight = s.Matrix.XY == 0 && s.Matrix.YX == 0;
  Narrow(BoundsOf({PixelOf(r.Left, r.Top), PixelOf(r.Right, r.Top), PixelOf(r.Right, r.Bottom),
                   PixelOf(r.Left, r.Bottom)}),
         straight);
}

// Within a clip by window pixels already, what both cover.
void XRenderCanvas::ClipPixels(std::span<const PixelRect> window) {
  State& s = Current();
  copiesFor_.reset();
  clips_.resize(s.Clips);
  regions_.resize(s.Regions);
  Region region{regions_.size(), 0};
  PixelRect bounds;
  const auto add = [&](const PixelRect& r) {
    if (r.IsEmpty()) return;
    regions_.push_back(r);
    bounds = Union(bounds, r);
  };
  for (const PixelRect& r : window) {
    if (!s.Window) {
      add(r);
      continue;
    }
    for (std::size_t i = s.Window->Begin; i < s.Window->End; ++i) add(Intersect(regions_[i], r));
  }
  region.End = regions_.size();
  s.Regions = region.End;
  clips_.push_back({.Matrix = {}, .Rect = {}, .Window = region});
  s.Clips = clips_.size();
  // One rectangle is the box's clip alone, and costs nothing more.
  if (region.End - region.Begin == 1)
    s.Window.reset();
  else
    s.Window = region;
  const PixelRect own = Offset(bounds, -area_.Left, -area_.Top);
  Narrow({static_cast<double>(own.Left), static_cast<double>(own.Top),
          static_cast<double>(own.Right), static_cast<double>(own.Bottom)},
         true);
}

namespace {

// The whole pixels a box touches: a rectangle of pixels meets the box when it meets them.
PixelRect Touched(const DeviceBox& box) {
  return PixelsCovering(box.Left, box.Top, box.Right, box.Bottom);
}

bool Meet(const PixelRect& a, const PixelRect& b) {
  return a.Left < b.Right && a.Right > b.Left && a.Top < b.Bottom && a.Bottom > b.Top;
}

}  // namespace

PixelRect XRenderCanvas::Near(const DeviceBox& box) {
  near_.clear();
  PixelRect covered;
  const Region& region = *Current().Window;
  const PixelRect touched = Offset(Touched(box), area_.Left, area_.Top);
  for (std::size_t i = region.Begin; i < region.End; ++i) {
    if (!Meet(regions_[i], touched)) continue;
    near_.push_back(Offset(regions_[i], -area_.Left, -area_.Top));
    covered = Union(covered, near_.back());
  }
  // From the top down, as the bands go.
  std::sort(near_.begin(), near_.end(),
            [](const PixelRect& a, const PixelRect& b) { return a.Top < b.Top; });
  return covered;
}

DeviceBox XRenderCanvas::Meeting(const DeviceBox& box) {
  meeting_.clear();
  PixelRect covered;
  const PixelRect touched = Touched(box);
  for (const PixelRect& r : near_) {
    if (r.Top >= touched.Bottom) break;
    if (!Meet(r, touched)) continue;
    meeting_.push_back(XRectangleOf(r));
    covered = Union(covered, r);
  }
  return {std::max(box.Left, static_cast<double>(covered.Left)),
          std::max(box.Top, static_cast<double>(covered.Top)),
          std::min(box.Right, static_cast<double>(covered.Right)),
          std::min(box.Bottom, static_cast<double>(covered.Bottom))};
}

bool XRenderCanvas::RegionMeets(const PixelRect& window) const {
  const State& s = states_.back();
  if (!s.Window) return true;
  for (std::size_t i = s.Window->Begin; i < s.Window->End; ++i) {
    if (Meet(regions_[i], window)) return true;
  }
  return false;
}

std::optional<PixelRect> XRenderCanvas::ClipPixelsCovered() const {
  const PixelRect covered = Touched(states_.back().Box);
  if (covered.IsEmpty()) return std::nullopt;
  return covered;
}

void XRenderCanvas::FillRect(const TRectF& r, TAlphaColor color) {
  ThroughCairo([&](cairo::CairoCanvas& c) { c.FillRect(r, color); });
}

void XRenderCanvas::StrokeRect(const TRectF& r, float thickness, TAlphaColor color) {
  ThroughCairo([&](cairo::CairoCanvas& c) { c.StrokeRect(r, thickness, color); });
}

void XRenderCanvas::FillCircle(TPointF center, float radius, TAlphaColor color) {
  ThroughCairo([&](cairo::CairoCanvas& c) { c.FillCircle(center, radius, color); });
}

void XRenderCanvas::StrokeCircle(TPointF center, float radius, float thickness, TAlphaColor color) {
  ThroughCairo([&](cairo::CairoCanvas& c) { c.StrokeCircle(center, radius, thickness, color); });
}

void XRenderCanvas::FillText(const TRectF& box, std::string_view utf8, const TFontSpec& font,
                             TAlphaColor color) {
  ThroughCairo([&](cairo::CairoCanvas& c) { c.FillText(box, utf8, font, color); });
}

// The line's rectangle, flat ends, cut to the clip: through its kept mask where it stood
// still, or else in bands of rows.
void XRenderCanvas::DrawLine(TPointF from, TPointF to, float thickness, TAlphaColor color) {
  if (!Current().BoxIsClip || mask_ == nullptr) {
    ThroughCairo([&](cairo::CairoCanvas& c) { c.DrawLine(from, to, thickness, color); });
    return;
  }
  const double dx = static_cast<double>(to.X) - from.X;
  const double dy = static_cast<double>(to.Y) - from.Y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0)) return;
  const double half = thickness / 2.0;
  const double nx = -dy / length * half, ny = dx / length * half;
  const LineCorners window{WindowPixelOf(from.X + nx, from.Y + ny),
                           WindowPixelOf(to.X + nx, to.Y + ny), WindowPixelOf(to.X - nx, to.Y - ny),
                           WindowPixelOf(from.X - nx, from.Y - ny)};
  LineCorners corners = window;
  for (DevicePoint& p : corners) p = {p.X - area_.Left, p.Y - area_.Top};
  // Most lines of a frame lie outside most of it.
  const DeviceBox bounds = BoundsOf(corners), &clip = Current().Box;
  if (bounds.Right <= clip.Left || bounds.Left >= clip.Right || bounds.Bottom <= clip.Top ||
      bounds.Top >= clip.Bottom)
    return;
  if (DrawKept(window, bounds, color)) return;
  double top = std::max(bounds.Top, clip.Top), bottom = std::min(bounds.Bottom, clip.Bottom);
  const bool inRegion = Current().Window.has_value();
  if (inRegion) {
    const PixelRect near = Near(bounds);
    if (near_.empty()) return;
    top = std::max(top, static_cast<double>(near.Top));
    bottom = std::min(bottom, static_cast<double>(near.Bottom));
  }
  SendBands(corners, clip, top, bottom, inRegion, PictOpOver, Fill(color), picture_.get());
}

namespace {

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

// The whole pixels of the clip that a line within `bounds` may be drawn on through its mask;
// none when a side of the clip cuts the line within a pixel.
std::optional<PixelRect> MaskedWithin(const DeviceBox& clip, const DeviceBox& bounds) {
  const auto left = SideWithin(clip.Left, clip.Left > bounds.Left, std::floor(clip.Left));
  const auto top = SideWithin(clip.Top, clip.Top > bounds.Top, std::floor(clip.Top));
  const auto right = SideWithin(clip.Right, clip.Right < bounds.Right, std::ceil(clip.Right));
  const auto bottom = SideWithin(clip.Bottom, clip.Bottom < bounds.Bottom, std::ceil(clip.Bottom));
  if (!left || !top || !right || !bottom) return std::nullopt;
  return PixelRect{*left, *top, *right, *bottom};
}

}  // namespace

bool XRenderCanvas::DrawKept(const LineCorners& window, const DeviceBox& bounds,
                             TAlphaColor color) {
  const std::optional<PixelRect> within = MaskedWithin(Current().Box, bounds);
  if (!within) return false;
  const LineMasks::Mask* mask = masks_->Find(window);
  if (mask == nullptr) {
    if (!masks_->SeenBefore(window)) return false;
    mask = MakeMask(window);
    if (mask == nullptr) return false;
  }
  const PixelRect drawn = Intersect(Offset(*within, area_.Left, area_.Top), mask->Area);
  if (drawn.IsEmpty() || !RegionMeets(drawn)) return true;
  BeforeOwnRequest();
  XRenderComposite(display_, PictOpOver, Fill(color), mask->Picture.get(), ClippedForCopies(), 0, 0,
                   drawn.Left - mask->Area.Left, drawn.Top - mask->Area.Top,
                   drawn.Left - area_.Left, drawn.Top - area_.Top,
                   static_cast<unsigned>(drawn.Width()), static_cast<unsigned>(drawn.Height()));
  return true;
}

// All of the line, whatever the clip and wherever the drawable stands: a later frame may show
// more.
const LineMasks::Mask* XRenderCanvas::MakeMask(const LineCorners& window) {
  const PixelRect area = Touched(BoundsOf(window));
  if (area.IsEmpty()) return nullptr;
  const LineMasks::Mask* mask = masks_->Keep(window, area);
  if (mask == nullptr) return nullptr;
  LineCorners shifted = window;
  for (DevicePoint& p : shifted) p = {p.X - area.Left, p.Y - area.Top};
  const double height = area.Height();
  // Only the source's alpha counts: the mask takes the line's coverage as it is.
  constexpr TAlphaColor kOpaque = 0xFFFFFFFF;
  SendBands(shifted, {0, 0, static_cast<double>(area.Width()), height}, 0, height, false, PictOpAdd,
            Fill(kOpaque), mask->Picture.get());
  return mask;
}

// In bands of rows from `top` to `bottom`, each with its points within the band, since the
// server sizes the mask by them. Within a region, a band is cut to the rectangles it meets of
// those near the line; more than one are given to the server as the clip of the picture the
// band is drawn on.
void XRenderCanvas::SendBands(const LineCorners& corners, const DeviceBox& clip, double top,
                              double bottom, bool inRegion, int op, ::Picture source,
                              ::Picture target) {
  const double alongX = corners[1].X - corners[0].X, alongY = corners[1].Y - corners[0].Y;
  const double across =
      alongY == 0 ? std::numeric_limits<double>::infinity() : std::abs(alongX / alongY);
  const double thickX = corners[3].X - corners[0].X, thickY = corners[3].Y - corners[0].Y;
  const double rows = BandRows(across, std::sqrt(thickX * thickX + thickY * thickY));
  // From the line's own top, on whole rows: a short line is one band.
  for (double y = std::floor(top); y < bottom; y += rows) {
    const DeviceBox extent = ExtentWithin(
        corners, {clip.Left, std::max(y, clip.Top), clip.Right, std::min(y + rows, clip.Bottom)});
    DeviceBox band{std::max(extent.Left, clip.Left), extent.Top, std::min(extent.Right, clip.Right),
                   extent.Bottom};
    if (inRegion) {
      band = Meeting(band);
      if (meeting_.empty()) continue;
    }
    // A line that lies within the band across needs cutting by its rows only, which costs less.
    if (extent.Left >= band.Left && extent.Right <= band.Right) {
      band.Left = -std::numeric_limits<double>::infinity();
      band.Right = std::numeric_limits<double>::infinity();
    }
    const Trapezoids pieces = TrapezoidsWithin(corners, band);
    if (pieces.Count == 0) continue;
    std::array<XTrapezoid, pieces.Items.size()> traps{};
    for (std::size_t i = 0; i < pieces.Count; ++i) traps[i] = XTrapezoidOf(pieces.Items[i]);
    BeforeOwnRequest();
    ::Picture picture = target;
    if (inRegion && meeting_.size() > 1) {
      SetClip(banded_.get(), bandedClip_, meeting_);
      picture = banded_.get();
    }
    XRenderCompositeTrapezoids(display_, op, source, picture, mask_, 0, 0, traps.data(),
                               static_cast<int>(pieces.Count));
  }
}

void XRenderCanvas::CopyPixels(const XRenderCanvas& source) { Composite(PictOpSrc, source); }

void XRenderCanvas::ComposePixels(const XRenderCanvas& source) { Composite(PictOpOver, source); }

// Both in the window's pixels, within the clip's whole pixels and the source's area.
void XRenderCanvas::Composite(int op, const XRenderCanvas& source) {
  const std::optional<PixelRect> covered = ClipPixelsCovered();
  if (!covered) return;
  const PixelRect window = Intersect(Offset(*covered, area_.Left, area_.Top), source.area_);
  if (window.IsEmpty() || !RegionMeets(window)) return;
  BeforeOwnRequest();
  XRenderComposite(display_, op, source.picture_.get(), None, ClippedForCopies(),
                   window.Left - source.area_.Left, window.Top - source.area_.Top, 0, 0,
                   window.Left - area_.Left, window.Top - area_.Top,
                   static_cast<unsigned>(window.Width()), static_cast<unsigned>(window.Height()));
}

void XRenderCanvas::Clear() {
  const std::optional<PixelRect> covered = ClipPixelsCovered();
  if (!covered) return;
  BeforeOwnRequest();
  const XRenderColor transparent{0, 0, 0, 0};
  XRenderFillRectangle(display_, PictOpSrc, ClippedForCopies(), &transparent, covered->Left,
                       covered->Top, static_cast<unsigned>(covered->Width()),
                       static_cast<unsigned>(covered->Height()));
}

// A picture of one colour for each colour drawn with, kept while the canvas lives.
::Picture XRenderCanvas::Fill(TAlphaColor color) {
  for (const auto& [known, picture] : fills_)
    if (known == color) return picture.get();
  // Premultiplied, 16 bits a channel.
  const unsigned alpha = color >> 24;
  const auto channel = [alpha](unsigned value) {
    return static_cast<unsigned short>(value * alpha * 257 / 255);
  };
  const XRenderColor render{channel((color >> 16) & 0xFF), channel((color >> 8) & 0xFF),
                            channel(color & 0xFF), static_cast<unsigned short>(alpha * 257)};
  fills_.emplace_back(color, PictureHandle(display_, XRenderCreateSolidFill(display_, &render)));
  return fills_.back().second.get();
}

// Cairo is given the transform and every clip in force, and forgets them afterwards.
template <class Draw>
void XRenderCanvas::ThroughCairo(Draw&& draw) {
  if (ownDrew_) cairo_surface_mark_dirty(&surface_);
  ownDrew_ = false;
  const State& s = Current();
  cairo_.Save();
  for (std::size_t i = 0; i < s.Clips; ++i) {
    const Clip& clip = clips_[i];
    if (clip.Window) {
      cairo_.ClipPixels(
          {regions_.data() + clip.Window->Begin, clip.Window->End - clip.Window->Begin});
    } else {
      cairo_.SetMatrix(clip.Matrix);
      cairo_.ClipRect(clip.Rect);
    }
  }
  cairo_.SetMatrix(s.Matrix);
  draw(cairo_);
  cairo_.Restore();
  cairoDrew_ = true;
}

void XRenderCanvas::BeforeOwnRequest() {
  if (cairoDrew_) cairo_surface_flush(&surface_);
  cairoDrew_ = false;
  ownDrew_ = true;
}

// The region's rectangles within the clip's whole pixels, worked out once for the copies and
// the lines of a frame, which mostly share them.
::Picture XRenderCanvas::ClippedForCopies() {
  const State& s = Current();
  if (!s.Window) return picture_.get();
  const CopiesClip wanted{*s.Window, ClipPixelsCovered().value_or(PixelRect{})};
  if (copiesFor_ == wanted) return copies_.get();
  wanted_.clear();
  if (!wanted.Covered.IsEmpty()) {
    const PixelRect window = Offset(wanted.Covered, area_.Left, area_.Top);
    for (std::size_t i = s.Window->Begin; i < s.Window->End; ++i) {
      const PixelRect r = Intersect(regions_[i], window);
      if (!r.IsEmpty()) wanted_.push_back(XRectangleOf(Offset(r, -area_.Left, -area_.Top)));
    }
  }
  SetClip(copies_.get(), copiesClip_, wanted_);
  copiesFor_ = wanted;
  return copies_.get();
}

void XRenderCanvas::SetClip(::Picture picture, std::optional<std::vector<XRectangle>>& sent,
                            const std::vector<XRectangle>& wanted) {
  const auto same = [](const XRectangle& a, const XRectangle& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  };
  if (sent && std::equal(sent->begin(), sent->end(), wanted.begin(), wanted.end(), same)) return;
  XRenderSetPictureClipRectangles(display_, picture, 0, 0, wanted.data(),
                                  static_cast<int>(wanted.size()));
  sent = wanted;
}

}  // namespace ui::x11
