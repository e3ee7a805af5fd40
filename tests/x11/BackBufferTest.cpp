// A back buffer kept on a pixmap larger than the area it stands for, as while a window is
// resized: it keeps the pixmap it has for any area it holds, and what is painted through it
// reaches the window as through one of just the area's size.
// gtest before Xlib, whose macros (None, Bool) would clash with gtest's names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ui/x11/render/BackBuffer.h"

namespace ui::x11 {
namespace {

struct Closer {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

class BackBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display.reset(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);
    d = display.get();
    window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 300, 200, 0, 0, 0);
    XMapWindow(d, window);
    // The window manager maps it in a frame of its own, in its own time; the server reads a
    // window's pixels only once it shows.
    XWindowAttributes attributes{};
    for (int tries = 0; tries < 5000; ++tries) {
      XGetWindowAttributes(d, window, &attributes);
      if (attributes.map_state == IsViewable) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(attributes.map_state, IsViewable);
  }
  void TearDown() override {
    if (d != nullptr) XDestroyWindow(d, window);
  }
  // Paints `area` of the window through the buffer: one colour, and a disc's antialiased edge.
  static void PaintAndCopy(BackBuffer& buffer, const PixelRect& area) {
    const std::vector<PixelRect> rects{area};
    XRenderCanvas& canvas = buffer.Painter();
    canvas.Save();
    canvas.ClipPixels(rects);
    canvas.FillRect({0, 0, 300, 200}, 0xFF808080);
    canvas.FillCircle({150, 100}, 70, 0xFF2040A0);
    canvas.Restore();
    buffer.CopyToWindow(rects);
  }
  std::vector<unsigned long> Pixels() {
    XSync(d, False);
    XImage* image = XGetImage(d, window, 0, 0, 300, 200, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  }

  std::unique_ptr<Display, Closer> display;
  Display* d = nullptr;
  ::Window window = 0;
  cairo::FontSet fonts;
};

TEST_F(BackBufferTest, AnAreaItHoldsKeepsThePixmapAndOneItDoesNotHoldMakesOneWithRoomToSpare) {
  BackBuffer buffer(d, window, Content::Opaque, 1, fonts);
  buffer.Hold({0, 0, 200, 150}, 200, 150);
  ASSERT_TRUE(buffer.CanPaint());
  EXPECT_EQ(buffer.HeldWidth(), 200);
  buffer.Hold({20, 10, 120, 160}, 100, 150);
  EXPECT_EQ(buffer.HeldWidth(), 200) << "a smaller area kept the pixmap";
  EXPECT_EQ(buffer.Area(), (PixelRect{20, 10, 120, 160}));
  buffer.Hold({0, 0, 250, 150}, 280, 160);
  EXPECT_EQ(buffer.HeldWidth(), 280);
  EXPECT_EQ(buffer.HeldHeight(), 160);
  buffer.Fit({0, 0, 250, 150});
  EXPECT_EQ(buffer.HeldWidth(), 250) << "a fit is just the area's size";
}

TEST_F(BackBufferTest, PaintedOnARoomierPixmapTheWindowShowsWhatAnExactOneShows) {
  BackBuffer exact(d, window, Content::Opaque, 1, fonts);
  exact.Fit({0, 0, 300, 200});
  ASSERT_TRUE(exact.CanPaint());
  PaintAndCopy(exact, {0, 0, 300, 200});
  const std::vector<unsigned long> expected = Pixels();

  XClearWindow(d, window);
  BackBuffer roomy(d, window, Content::Opaque, 1, fonts);
  roomy.Hold({0, 0, 340, 260}, 340, 260);
  roomy.Hold({0, 0, 300, 200}, 300, 200);
  ASSERT_EQ(roomy.HeldWidth(), 340);
  PaintAndCopy(roomy, {0, 0, 300, 200});
  EXPECT_EQ(Pixels(), expected);
}

}  // namespace
}  // namespace ui::x11
