#include "ui/x11/render/XRenderCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "ui/Invariant.h"
#include "ui/x11/render/CanvasGeometry.h"
#include "ui/x11/render/XRectangle.h"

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
      regionClipped_(display, XRenderCreatePicture(display, drawable, &format, 0, nullptr)),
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
  CLOCK_ASSERT(states_.size() > 1);  // every Restore has its Save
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
  CLOCK_ASSERT(states_.size() == 1);  // between paints, every Save restored
  area_ = area;
  states_.front().Box = {0, 0, static_cast<double>(area.Width()), static_cast<double>(area.Height())};
  regionClippedFor_.reset();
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
  Narrow(BoundsOfLine({PixelOf(r.Left, r.Top), PixelOf(r.Right, r.Top), PixelOf(r.Right, r.Bottom),
                       PixelOf(r.Left, r.Bottom)}),
         straight);
}

// Within a clip by window pixels already, what both cover.
void XRenderCanvas::ClipPixels(std::span<const PixelRect> window) {
  State& s = Current();
  regionClippedFor_.reset();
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

bool XRenderCanvas::RegionMeets(const PixelRect& window) const {
  const State& s = states_.back();
  return !s.Window || AnyMeets(RectanglesOf(*s.Window), window);
}

std::optional<PixelRect> XRenderCanvas::ClipPixelsCovered() const {
  const PixelRect covered = PixelsTouched(states_.back().Box);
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
  const DeviceBox bounds = BoundsOfLine(corners), &clip = Current().Box;
  if (bounds.Right <= clip.Left || bounds.Left >= clip.Right || bounds.Bottom <= clip.Top ||
      bounds.Top >= clip.Bottom)
    return;
  if (DrawKept(window, bounds, color)) return;
  double top = std::max(bounds.Top, clip.Top), bottom = std::min(bounds.Bottom, clip.Bottom);
  const bool inRegion = Current().Window.has_value();
  if (inRegion) {
    const PixelRect near = Near(RectanglesOf(*Current().Window), area_, bounds, near_);
    if (near_.empty()) return;
    top = std::max(top, static_cast<double>(near.Top));
    bottom = std::min(bottom, static_cast<double>(near.Bottom));
  }
  SendBands(corners, {.Clip = clip,
                      .Top = top,
                      .Bottom = bottom,
                      .ToNear = inRegion,
                      .Op = PictOpOver,
                      .Source = Fill(color),
                      .Target = picture_.get()});
}

bool XRenderCanvas::DrawKept(const LineCorners& window, const DeviceBox& bounds,
                             TAlphaColor color) {
  const std::optional<PixelRect> within = MaskedWithin(Current().Box, bounds);
  if (!within) return false;
  const LineMasks::Mask* mask = masks_->Find(window);
  if (mask == nullptr) {
    if (!masks_->NoteUnmasked(window)) return false;
    mask = MakeMask(window);
    if (mask == nullptr) return false;
  }
  // Made for all of the line, whatever the clip it was first drawn under.
  CLOCK_ASSERT(mask->Area == PixelsTouched(BoundsOfLine(window)));
  const PixelRect drawn = Intersect(Offset(*within, area_.Left, area_.Top), mask->Area);
  if (drawn.IsEmpty() || !RegionMeets(drawn)) return true;
  BeforeOwnRequest();
  XRenderComposite(display_, PictOpOver, Fill(color), mask->Picture.get(), ClippedToRegion(), 0, 0,
                   drawn.Left - mask->Area.Left, drawn.Top - mask->Area.Top,
                   drawn.Left - area_.Left, drawn.Top - area_.Top,
                   static_cast<unsigned>(drawn.Width()), static_cast<unsigned>(drawn.Height()));
  return true;
}

// All of the line, whatever the clip and wherever the drawable stands: a later frame may show
// more.
const LineMasks::Mask* XRenderCanvas::MakeMask(const LineCorners& window) {
  const PixelRect area = PixelsTouched(BoundsOfLine(window));
  if (area.IsEmpty()) return nullptr;
  const LineMasks::Mask* mask = masks_->Keep(window, area);
  if (mask == nullptr) return nullptr;
  LineCorners shifted = window;
  for (DevicePoint& p : shifted) p = {p.X - area.Left, p.Y - area.Top};
  const double height = area.Height();
  // Only the source's alpha counts: the mask takes the line's coverage as it is.
  constexpr TAlphaColor kOpaque = 0xFFFFFFFF;
  SendBands(shifted, {.Clip = {0, 0, static_cast<double>(area.Width()), height},
                      .Top = 0,
                      .Bottom = height,
                      .ToNear = false,
                      .Op = PictOpAdd,
                      .Source = Fill(kOpaque),
                      .Target = mask->Picture.get()});
  return mask;
}

// In bands of rows from `Top` to `Bottom`, each with its points within the band, since the
// server sizes the mask by them. Within a region, a band is cut to the rectangles it meets of
// those near the line; more than one are given to the server as the clip of the picture the
// band is drawn on.
void XRenderCanvas::SendBands(const LineCorners& corners, const Bands& bands) {
  const DeviceBox& clip = bands.Clip;
  const double alongX = corners[1].X - corners[0].X, alongY = corners[1].Y - corners[0].Y;
  const double across =
      alongY == 0 ? std::numeric_limits<double>::infinity() : std::abs(alongX / alongY);
  const double thickX = corners[3].X - corners[0].X, thickY = corners[3].Y - corners[0].Y;
  const double rows = BandRows(across, std::sqrt(thickX * thickX + thickY * thickY));
  // From the line's own top, on whole rows: a short line is one band.
  for (double y = std::floor(bands.Top); y < bands.Bottom; y += rows) {
    const DeviceBox extent = ExtentWithin(
        corners, {clip.Left, std::max(y, clip.Top), clip.Right, std::min(y + rows, clip.Bottom)});
    DeviceBox band{std::max(extent.Left, clip.Left), extent.Top, std::min(extent.Right, clip.Right),
                   extent.Bottom};
    if (bands.ToNear) {
      band = Meeting(near_, band, meeting_);
      if (meeting_.empty()) continue;
    }
    CLOCK_ASSERT(band.Left >= clip.Left && band.Right <= clip.Right && band.Top >= clip.Top &&
                 band.Bottom <= clip.Bottom);
    // A line that lies within the band across needs cutting by its rows only, which costs less.
    if (extent.Left >= band.Left && extent.Right <= band.Right) {
      band.Left = -std::numeric_limits<double>::infinity();
      band.Right = std::numeric_limits<double>::infinity();
    }
    const Trapezoids pieces = TrapezoidsWithin(corners, band);
    if (pieces.Count == 0) continue;
    std::array<XTrapezoid, pieces.Items.size()> traps{};
    for (std::size_t i = 0; i < pieces.Count; ++i) {
      // The server sizes the band's mask by its points.
      CLOCK_ASSERT(pieces.Items[i].Top >= band.Top && pieces.Items[i].Bottom <= band.Bottom);
      traps[i] = XTrapezoidOf(pieces.Items[i]);
    }
    BeforeOwnRequest();
    ::Picture picture = bands.Target;
    if (bands.ToNear && meeting_.size() > 1) {
      SetClip(banded_.get(), bandedClip_, meeting_);
      picture = banded_.get();
    }
    XRenderCompositeTrapezoids(display_, bands.Op, bands.Source, picture, mask_, 0, 0, traps.data(),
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
  XRenderComposite(display_, op, source.picture_.get(), None, ClippedToRegion(),
                   window.Left - source.area_.Left, window.Top - source.area_.Top, 0, 0,
                   window.Left - area_.Left, window.Top - area_.Top,
                   static_cast<unsigned>(window.Width()), static_cast<unsigned>(window.Height()));
}

void XRenderCanvas::Clear() {
  const std::optional<PixelRect> covered = ClipPixelsCovered();
  if (!covered) return;
  BeforeOwnRequest();
  const XRenderColor transparent{0, 0, 0, 0};
  XRenderFillRectangle(display_, PictOpSrc, ClippedToRegion(), &transparent, covered->Left,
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
      cairo_.ClipPixels(RectanglesOf(*clip.Window));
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
::Picture XRenderCanvas::ClippedToRegion() {
  const State& s = Current();
  if (!s.Window) return picture_.get();
  const RegionClip wanted{*s.Window, ClipPixelsCovered().value_or(PixelRect{})};
  if (regionClippedFor_ == wanted) return regionClipped_.get();
  RegionWithin(RectanglesOf(*s.Window), Offset(wanted.Covered, area_.Left, area_.Top), area_,
               wanted_);
  SetClip(regionClipped_.get(), regionClippedClip_, wanted_);
  regionClippedFor_ = wanted;
  return regionClipped_.get();
}

void XRenderCanvas::SetClip(::Picture picture, std::optional<std::vector<PixelRect>>& sent,
                            const std::vector<PixelRect>& wanted) {
  if (sent == wanted) return;
  sending_.clear();
  for (const PixelRect& r : wanted) sending_.push_back(XRectangleOf(r));
  XRenderSetPictureClipRectangles(display_, picture, 0, 0, sending_.data(),
                                  static_cast<int>(sending_.size()));
  sent = wanted;
}

}  // namespace ui::x11
