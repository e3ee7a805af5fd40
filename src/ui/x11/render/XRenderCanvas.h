#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ui/Canvas.h"
#include "ui/PixelRect.h"
#include "ui/cairo/CairoCanvas.h"
#include "ui/x11/render/LineMasks.h"
#include "ui/x11/render/LineTrapezoids.h"
#include "ui/x11/XHandles.h"

namespace ui::x11 {

// The canvas of a back buffer: an area of the window kept in an X drawable. It keeps its own
// transform and clip, so that what a frame does (copying the kept base, turning to a hand,
// laying the kept top over it) goes to the server as XRender requests without Cairo, and
// straight lines go as the trapezoids that cover what lies of them within the clip: for a
// short hand Cairo's stroker costs the program more than the rest of a frame, and the server
// sizes its mask by the points it is sent. A clip by window pixels may be many rectangles: the
// server is given them as the picture's clip, so that a frame's copies take one request each
// and a line is sent once, in bands of rows, whatever the number of rectangles. A line that
// stands still while the frames around it change, as the slower hands do under the second
// hand, is rasterised once into a mask it keeps (`LineMasks`), and drawn again through it.
// Everything else, and a line under a turned clip, Cairo draws under the same transform and
// clip.
class XRenderCanvas final : public Canvas {
 public:
  // `surface` is Cairo's surface on `drawable`, in `format`, with the window's scale and the
  // area's offset set on it.
  XRenderCanvas(Display* display, ::Drawable drawable, XRenderPictFormat& format,
                cairo_surface_t& surface, cairo::FontSet& fonts, double scale,
                const PixelRect& area);

  void Save() override;
  void Restore() override;
  void Concat(const TMatrix& m) override;
  void ClipRect(const TRectF& r) override;
  void FillRect(const TRectF& r, TAlphaColor color) override;
  void StrokeRect(const TRectF& r, float thickness, TAlphaColor color) override;
  void FillCircle(TPointF center, float radius, TAlphaColor color) override;
  void StrokeCircle(TPointF center, float radius, float thickness, TAlphaColor color) override;
  void DrawLine(TPointF from, TPointF to, float thickness, TAlphaColor color) override;
  void FillText(const TRectF& box, std::string_view utf8, const TFontSpec& font,
                TAlphaColor color) override;

  // Clips to what the rectangles of the window's pixels cover, whatever the transform.
  void ClipPixels(std::span<const PixelRect> window);
  // Replaces what lies within the clip with what another buffer holds there.
  void CopyPixels(const XRenderCanvas& source);
  // Lays another buffer's pixels, with their coverage, over what lies within the clip.
  void ComposePixels(const XRenderCanvas& source);
  // Makes what lies within the clip transparent.
  void Clear();
  // The drawable stands for another area of the window, one it holds; between paints only.
  void MoveTo(const PixelRect& area);

 private:
  // Rectangles of regions_, in the window's pixels.
  struct Region {
    std::size_t Begin = 0, End = 0;
    friend bool operator==(const Region&, const Region&) = default;
  };
  // A clip as it was asked for, to be given to Cairo as well.
  struct Clip {
    TMatrix Matrix;
    TRectF Rect;
    std::optional<Region> Window;  // a clip by window pixels instead
  };
  struct State {
    TMatrix Matrix;  // to window units
    // Within the clip, in the drawable's pixels; exact unless a clip was turned. Within a
    // region too, when there is one: the picture's clip on the server holds to that.
    DeviceBox Box;
    bool BoxIsClip = true;
    std::size_t Clips = 0;
    std::size_t Regions = 0;  // of regions_, what its clips hold
    // All clips by window pixels, intersected; none when that is one rectangle, the box.
    std::optional<Region> Window;
  };

  // Where a line's bands go: from row `Top` to `Bottom`, within `Clip`, and to the rectangles
  // of the region near the line, in `near_`, when `ToNear`; drawn with `Op` from `Source` onto
  // `Target`.
  struct Bands {
    DeviceBox Clip;
    double Top = 0, Bottom = 0;
    bool ToNear = false;
    int Op = 0;
    ::Picture Source = 0, Target = 0;
  };

  State& Current() { return states_.back(); }
  std::span<const PixelRect> RectanglesOf(const Region& region) const {
    return {regions_.data() + region.Begin, region.End - region.Begin};
  }
  // In the window's pixels, and in the drawable's.
  DevicePoint WindowPixelOf(double x, double y) const;
  DevicePoint PixelOf(double x, double y) const;
  void Narrow(const DeviceBox& box, bool exact);
  // The clip's whole pixels, or none when nothing is within it.
  std::optional<PixelRect> ClipPixelsCovered() const;
  void Composite(int op, const XRenderCanvas& source);
  ::Picture Fill(TAlphaColor color);
  template <class Draw>
  void ThroughCairo(Draw&& draw);
  // Whether any rectangle of the region meets the rectangle of the window's pixels.
  bool RegionMeets(const PixelRect& window) const;
  // Through the line's kept mask, found by its corners in the window's pixels; false when it
  // has none and is not to be kept now. `bounds` in the drawable's pixels.
  bool DrawKept(const LineCorners& window, const DeviceBox& bounds, TAlphaColor color);
  // The line rasterised whole into a new kept mask; none when the server has no room for it.
  const LineMasks::Mask* MakeMask(const LineCorners& window);
  void SendBands(const LineCorners& corners, const Bands& bands);
  // Cairo's requests and ours go to the server in the order they were made.
  void BeforeOwnRequest();
  // The picture for what is drawn by whole pixels (copies, kept lines, clearing), held to the
  // current state's region.
  ::Picture ClippedToRegion();
  // What the clip of regionClipped_ was worked out for: a region and the clip's whole pixels.
  struct RegionClip {
    Region Window;
    PixelRect Covered;
    friend bool operator==(const RegionClip&, const RegionClip&) = default;
  };
  // Gives a picture a clip, unless it has that one already.
  void SetClip(::Picture picture, std::optional<std::vector<PixelRect>>& sent,
               const std::vector<PixelRect>& wanted);

  Display* display_;
  cairo_surface_t& surface_;
  cairo::CairoCanvas cairo_;
  double scale_;
  PixelRect area_;
  PictureHandle picture_;        // unclipped: lines are cut to their bands exactly
  PictureHandle regionClipped_;  // under the region's clip
  PictureHandle banded_;         // a line's band that meets more than one rectangle, under theirs
  XRenderPictFormat* mask_;
  std::optional<LineMasks> masks_;  // none without the mask's format, as lines then go to Cairo
  std::vector<State> states_;
  std::vector<Clip> clips_;
  std::vector<PixelRect> regions_;
  // What each clipped picture's clip on the server is, none while it has none.
  std::optional<std::vector<PixelRect>> regionClippedClip_, bandedClip_;
  std::vector<PixelRect> wanted_;
  std::vector<XRectangle> sending_;
  // Until the next clip by pixels, whose region may lie where an earlier one lay in regions_.
  std::optional<RegionClip> regionClippedFor_;
  std::vector<PixelRect> near_;
  std::vector<PixelRect> meeting_;
  std::vector<std::pair<TAlphaColor, PictureHandle>> fills_;
  bool cairoDrew_ = false;
  bool ownDrew_ = false;
};

}  // namespace ui::x11
