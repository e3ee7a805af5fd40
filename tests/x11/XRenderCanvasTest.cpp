// The back buffer's own lines against Cairo's: the same lines, turned and cut by a clip, on
// the same server, differ by no more than the rasteriser's sampling can make them.
// gtest before Xlib, whose macros (None, Bool) would clash with gtest's names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
// clang-format on
#include <cairo-xlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "ui/cairo/CairoCanvas.h"
#include "ui/x11/render/XRenderCanvas.h"

namespace ui::x11 {
namespace {

constexpr int kSide = 160;
// An antialiased edge is sampled in 15 rows a pixel: one row more or less is 17 of 255.
constexpr int kOneSampleRow = 17;

struct Closer {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// A pixmap of `area`'s size, Cairo's surface on it standing for that area of the window.
struct Picture {
  Display* display;
  PixelRect area;
  PixmapHandle pixmap;
  cairo::SurfacePtr surface;

  Picture(Display* d, double scale, const PixelRect& of)
      : display(d),
        area(of),
        pixmap(d, XCreatePixmap(d, DefaultRootWindow(d), static_cast<unsigned>(area.Width()),
                                static_cast<unsigned>(area.Height()),
                                static_cast<unsigned>(DefaultDepth(d, DefaultScreen(d))))),
        surface(cairo_xlib_surface_create(d, pixmap.get(), DefaultVisual(d, DefaultScreen(d)),
                                          area.Width(), area.Height())) {
    cairo_surface_set_device_scale(surface.get(), scale, scale);
    cairo_surface_set_device_offset(surface.get(), -area.Left, -area.Top);
  }
  // Each pixel's channels within `part` of the window, as the server holds them.
  std::vector<int> Channels(const PixelRect& part) {
    cairo_surface_flush(surface.get());
    XImage* image = XGetImage(display, pixmap.get(), part.Left - area.Left, part.Top - area.Top,
                              static_cast<unsigned>(part.Width()),
                              static_cast<unsigned>(part.Height()), AllPlanes, ZPixmap);
    std::vector<int> channels;
    for (int y = 0; y < part.Height(); ++y)
      for (int x = 0; x < part.Width(); ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        for (int shift : {16, 8, 0}) channels.push_back(static_cast<int>((p >> shift) & 0xFF));
      }
    XDestroyImage(image);
    return channels;
  }
  std::vector<int> Channels() { return Channels(area); }
};

struct Line {
  const char* name;
  float degrees;
  float thickness;
  double scale;
  PixelRect area;                      // of the window the picture holds
  std::vector<PixelRect> clip;         // in the window's pixels, as a frame's dirty rectangles are
  std::vector<PixelRect> within = {};  // a second such clip inside the first, if any
};

// Drawn as a hand is: a panel's clip, then a turn about the line's start.
void Draw(Canvas& canvas, const Line& line) {
  canvas.FillRect({-1000, -1000, 1000, 1000}, 0xFFE0E0E0);
  canvas.Save();
  canvas.ClipRect({5, 5, 150, 150});
  canvas.Concat(TMatrix::Rotation(line.degrees).Then(TMatrix::Translation(70, 70)));
  canvas.DrawLine({0, 0}, {60, 0}, line.thickness, 0xFFFF0000);
  canvas.DrawLine({-10, 0}, {40, 0}, line.thickness * 2, 0x800000FF);
  canvas.Restore();
}

// The largest difference of any channel, and how many channels differ.
std::pair<int, std::size_t> Compare(const std::vector<int>& a, const std::vector<int>& b) {
  int largest = 0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    largest = std::max(largest, std::abs(a[i] - b[i]));
    if (a[i] != b[i]) ++differing;
  }
  return {largest, differing};
}

class XRenderCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display.reset(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);
    d = display.get();
    format = XRenderFindVisualFormat(d, DefaultVisual(d, DefaultScreen(d)));
    ASSERT_NE(format, nullptr);
  }

  std::unique_ptr<Display, Closer> display;
  Display* d = nullptr;
  XRenderPictFormat* format = nullptr;
  cairo::FontSet fonts;
};

TEST_F(XRenderCanvasTest, LinesLookAsCairoDrawsThemAtATableOfAnglesThicknessesAndScales) {
  const PixelRect whole{0, 0, kSide, kSide};
  const Line lines[] = {
      {"flat, whole clip", 0, 1, 1, whole, {whole}},
      {"a second hand's turn", 132, 1, 1, whole, {whole}},
      {"steep and thick", 87, 8, 1, whole, {whole}},
      {"upright", -90, 3, 1, whole, {whole}},
      {"cut by a dirty rectangle", 30, 3, 1, whole, {{80, 70, 111, 93}}},
      {"a turned line at 125 %", 200, 3, 1.25, whole, {whole}},
      {"an area away from the corner",
       315,
       8,
       1,
       {20, 30, 20 + kSide, 30 + kSide},
       {{40, 40, 150, 120}}},
      // A slanted hand marked in pieces that overlap at their corners: each pixel once.
      {"overlapping pieces along the line",
       45,
       3,
       1,
       whole,
       {{60, 60, 85, 85}, {82, 82, 107, 107}, {104, 104, 129, 129}}},
      // Two rectangles in the same rows, both crossed by the line, and one it misses.
      {"rectangles side by side",
       20,
       8,
       1,
       whole,
       {{70, 60, 100, 100}, {98, 70, 140, 95}, {10, 10, 30, 30}}},
      {"pieces at 125 %", 120, 1, 1.25, whole, {{40, 80, 70, 130}, {60, 100, 90, 150}}},
      // Clips by pixels inside each other: what both cover, one rectangle or several.
      {"several, then one inside them",
       45,
       3,
       1,
       whole,
       {{60, 60, 85, 85}, {82, 82, 107, 107}},
       {{70, 70, 100, 100}}},
      {"one, then several inside it",
       45,
       3,
       1,
       whole,
       {{60, 60, 110, 110}},
       {{50, 50, 85, 85}, {82, 82, 130, 130}}},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.name);
    Picture ours(d, line.scale, line.area), cairos(d, line.scale, line.area);
    XRenderCanvas canvas(d, ours.pixmap.get(), *format, *ours.surface, fonts, line.scale,
                         line.area);
    cairo::CairoCanvas reference(*cairos.surface, fonts);
    canvas.ClipPixels(line.clip);
    reference.ClipPixels(line.clip);
    if (!line.within.empty()) {
      canvas.ClipPixels(line.within);
      reference.ClipPixels(line.within);
    }
    Draw(canvas, line);
    Draw(reference, line);

    const std::vector<int> a = ours.Channels(), b = cairos.Channels();
    const auto [largest, differing] = Compare(a, b);
    EXPECT_LE(largest, kOneSampleRow) << differing << " channels differ";
    EXPECT_NE(std::count(a.begin(), a.end(), 0xE0), static_cast<long>(a.size()))
        << "something was drawn";
  }
}

// A line that stands still while the frames' dirty rectangles move over it, as the minute hand
// does under the second hand's, is drawn through a kept mask from its second frame on: each
// frame must look as it does when the line is drawn afresh, by the frame's own rectangles.
TEST_F(XRenderCanvasTest, ALineKeptWhileFramesMoveOverItLooksAsOneDrawnAfresh) {
  struct Frame {
    std::vector<PixelRect> clip;
    float degrees;  // of the line that moves
  };
  const double scales[] = {1, 1.25};
  const Frame frames[] = {
      {{{0, 0, kSide, kSide}}, 30},
      {{{60, 60, 100, 100}}, 40},
      {{{60, 60, 85, 85}, {82, 82, 107, 107}}, 50},
      // As many rectangles with the same bounds, elsewhere.
      {{{60, 82, 85, 107}, {82, 60, 107, 85}}, 55},
      {{{100, 40, 140, 75}, {70, 70, 90, 90}}, 60},
      {{{10, 10, 40, 40}}, 70},  // away from the kept line
      {{{0, 0, kSide, kSide}}, 80},
  };
  // The still lines are turned by 20 degrees, the last one cut by the panel's clip, which at
  // 125 % ends within a pixel; the moving one under them, red, by the frame's.
  const auto paint = [](Canvas& canvas, float degrees) {
    canvas.FillRect({-1000, -1000, 1000, 1000}, 0xFFE0E0E0);
    canvas.Save();
    canvas.ClipRect({5, 5, 150, 150});
    canvas.Save();
    canvas.Concat(TMatrix::Rotation(degrees).Then(TMatrix::Translation(70, 70)));
    canvas.DrawLine({0, 0}, {60, 0}, 1, 0xFFFF0000);
    canvas.Restore();
    canvas.Concat(TMatrix::Rotation(20).Then(TMatrix::Translation(70, 70)));
    canvas.DrawLine({0, 0}, {55, 0}, 3, 0xFF0000FF);
    canvas.DrawLine({-5, 0}, {40, 0}, 8, 0x80000000);
    canvas.DrawLine({-10, 3}, {-80, 3}, 2, 0xFF008000);
    canvas.Restore();
  };
  for (const double scale : scales) {
    SCOPED_TRACE(scale);
    const PixelRect area{0, 0, kSide, kSide};
    Picture kept(d, scale, area);
    XRenderCanvas canvas(d, kept.pixmap.get(), *format, *kept.surface, fonts, scale, area);
    for (std::size_t i = 0; i < std::size(frames); ++i) {
      SCOPED_TRACE(i);
      const Frame& frame = frames[i];
      // Afresh: on a new canvas, over what the kept picture held before the frame.
      Picture fresh(d, scale, area);
      cairo_surface_flush(kept.surface.get());
      XCopyArea(d, kept.pixmap.get(), fresh.pixmap.get(), DefaultGC(d, DefaultScreen(d)), 0, 0,
                kSide, kSide, 0, 0);
      {
        XRenderCanvas afresh(d, fresh.pixmap.get(), *format, *fresh.surface, fonts, scale, area);
        afresh.ClipPixels(frame.clip);
        paint(afresh, frame.degrees);
      }
      canvas.Save();
      canvas.ClipPixels(frame.clip);
      paint(canvas, frame.degrees);
      canvas.Restore();
      const std::vector<int> ours = kept.Channels();
      const auto [largest, differing] = Compare(ours, fresh.Channels());
      EXPECT_EQ(largest, 0) << differing << " channels differ";
    }
  }
}

// The back buffer holds only a frame's area and is moved over each frame's: what it gives for
// each frame, kept lines and all, must be what a buffer over the whole window gives there.
TEST_F(XRenderCanvasTest, ABufferMovedFromFrameToFrameGivesWhatOneOverTheWholeWindowGives) {
  constexpr int kHeld = 64;
  const PixelRect whole{0, 0, kSide, kSide};
  // The still line of the paint below lies from (70, 70) to the lower right; the moving one
  // turns from there.
  const std::vector<PixelRect> frames[] = {
      {{60, 60, 100, 100}}, {{70, 75, 90, 95}, {88, 84, 120, 110}},
      {{75, 68, 130, 100}}, {{90, 80, 140, 125}},
      {{60, 60, 100, 100}}, {{62, 61, 101, 99}},
  };
  const auto paint = [](Canvas& canvas, std::size_t frame) {
    canvas.FillRect({-1000, -1000, 1000, 1000}, 0xFFE0E0E0);
    canvas.Save();
    canvas.Concat(
        TMatrix::Rotation(10.0F * static_cast<float>(frame)).Then(TMatrix::Translation(70, 70)));
    canvas.DrawLine({0, 0}, {60, 0}, 1, 0xFFFF0000);
    canvas.Restore();
    canvas.Save();
    canvas.Concat(TMatrix::Rotation(25).Then(TMatrix::Translation(70, 70)));
    canvas.DrawLine({0, 0}, {65, 0}, 3, 0xFF0000FF);
    canvas.Restore();
  };
  for (const double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    Picture full(d, scale, whole), held(d, scale, {0, 0, kHeld, kHeld});
    XRenderCanvas everywhere(d, full.pixmap.get(), *format, *full.surface, fonts, scale, whole);
    XRenderCanvas moved(d, held.pixmap.get(), *format, *held.surface, fonts, scale, held.area);
    for (std::size_t i = 0; i < std::size(frames); ++i) {
      SCOPED_TRACE(i);
      const PixelRect bounds = BoundsOf(frames[i]);
      ASSERT_LE(bounds.Width(), kHeld);
      ASSERT_LE(bounds.Height(), kHeld);
      held.area = {bounds.Left, bounds.Top, bounds.Left + kHeld, bounds.Top + kHeld};
      cairo_surface_set_device_offset(held.surface.get(), -bounds.Left, -bounds.Top);
      moved.MoveTo(held.area);
      for (XRenderCanvas* canvas : {&everywhere, &moved}) {
        canvas->Save();
        canvas->ClipPixels(frames[i]);
        paint(*canvas, i);
        canvas->Restore();
      }
      for (const PixelRect& r : frames[i]) {
        const auto [largest, differing] = Compare(held.Channels(r), full.Channels(r));
        EXPECT_EQ(largest, 0) << differing << " channels differ";
      }
    }
  }
}

// What keeping a line's mask is for: from its third frame on, a line that stands still costs
// the server one composite, however much of it the frame shows and in however many bands it
// would be drawn afresh. Counted as the requests Xlib numbers while the line is drawn, after a
// line before it in the same frame has given the frame's clip to the picture.
TEST_F(XRenderCanvasTest, ALineThatStandsStillCostsOneCompositeFromItsThirdFrameOn) {
  constexpr int kLarge = 400;
  const PixelRect area{0, 0, kLarge, kLarge};
  // Every frame meets both lines, which run from the middle down to the right, steeply enough
  // to be drawn afresh in several bands.
  const std::vector<PixelRect> frames[] = {
      {area},
      {{150, 150, 400, 400}},
      {area},
      {{200, 200, 240, 330}, {220, 320, 300, 400}},
      {{180, 150, 260, 390}},
      {{200, 200, 230, 230}, {250, 300, 290, 380}, {210, 240, 235, 290}},
      {area},
  };
  for (const double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    Picture picture(d, scale, area);
    XRenderCanvas canvas(d, picture.pixmap.get(), *format, *picture.surface, fonts, scale, area);
    const float middle = static_cast<float>(kLarge / 2 / scale);
    for (std::size_t i = 0; i < std::size(frames); ++i) {
      SCOPED_TRACE(i);
      canvas.Save();
      canvas.ClipPixels(frames[i]);
      canvas.Save();
      canvas.Concat(TMatrix::Rotation(75).Then(TMatrix::Translation(middle, middle)));
      canvas.DrawLine({0, 0}, {150, 0}, 6, 0xFF0000FF);
      canvas.Restore();
      canvas.Concat(TMatrix::Rotation(62).Then(TMatrix::Translation(middle, middle)));
      const unsigned long before = NextRequest(d);
      canvas.DrawLine({0, 0}, {140, 0}, 10, 0xFF000000);
      const unsigned long requests = NextRequest(d) - before;
      canvas.Restore();
      if (i >= 2) {
        EXPECT_EQ(requests, 1U);
      }
    }
  }
}

}  // namespace
}  // namespace ui::x11
