/*
 * Tests IconProperty, which turns PNG bytes into a list of unsigned longs at the requested sizes,
 * and checks the icon built into the program. Png paints one colour into a Cairo ARGB32 surface
 * and collects the encoded bytes through the Append stream callback. The result holds, for each
 * size, its width, its height, then width × height ARGB pixels. The last test walks the built-in
 * icon in that layout.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "ClockIcon.h"
#include "ui/cairo/CairoHandles.h"
#include "ui/x11/WindowIcon.h"

namespace ui::x11 {
namespace {

// Cairo's stream callback: `closure` is the vector handed to cairo_surface_write_to_png_stream,
// and each chunk is appended to its end.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::vector<unsigned char>*>(closure)->insert(
      static_cast<std::vector<unsigned char>*>(closure)->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A PNG of the given size filled with one colour, alpha included.
std::vector<unsigned char> Png(int size, double r, double g, double b, double a) {
  const cairo::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
  {
    const cairo::ContextPtr cr(cairo_create(surface.get()));
    cairo_set_source_rgba(cr.get(), r, g, b, a);
    // SOURCE replaces the surface's pixels instead of blending over them, so the given alpha is
    // stored as it is.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
  }
  std::vector<unsigned char> png;
  cairo_surface_write_to_png_stream(surface.get(), &Append, &png);
  return png;
}

TEST(WindowIcon, EachSizeIsWidthHeightThenItsPixels) {
  const std::array sizes{4, 2};
  const std::vector<unsigned long> icon = IconProperty(Png(8, 0, 0, 1, 1), sizes);
  // Two header entries per size plus its pixels: 2 + 16 for size 4, then 2 + 4 for size 2, 24 in
  // all.
  ASSERT_EQ(icon.size(), 2 + 4 * 4 + 2 + 2 * 2);
  EXPECT_EQ(icon[0], 4U);
  EXPECT_EQ(icon[1], 4U);
  // Opaque blue in ARGB: alpha 0xFF, blue 0xFF.
  EXPECT_EQ(icon[2], 0xFF0000FFU);
  EXPECT_EQ(icon[2 + 16], 2U);
  EXPECT_EQ(icon[2 + 16 + 1], 2U);
  EXPECT_EQ(icon.back(), 0xFF0000FFU);
}

// Cairo keeps colours premultiplied; the window manager wants them straight.
TEST(WindowIcon, HalfTransparentPixelsKeepTheirFullColour) {
  const std::array sizes{1};
  const std::vector<unsigned long> icon = IconProperty(Png(4, 1, 0.5, 0, 0.5), sizes);
  ASSERT_EQ(icon.size(), 3U);
  const unsigned long pixel = icon[2];
  // Alpha 0.5 comes out near 128; red stays near 255 once unpremultiplied, and green near 128,
  // allowed 2 for rounding.
  EXPECT_NEAR(static_cast<double>(pixel >> 24), 128, 1);
  EXPECT_NEAR(static_cast<double>(pixel >> 16 & 0xFF), 255, 1);
  EXPECT_NEAR(static_cast<double>(pixel >> 8 & 0xFF), 128, 2);
  EXPECT_EQ(pixel & 0xFF, 0U);
}

TEST(WindowIcon, NotAPngIsAnError) {
  const std::vector<unsigned char> junk{'n', 'o', 't', ' ', 'p', 'n', 'g'};
  const std::array sizes{16};
  EXPECT_THROW(IconProperty(junk, sizes), std::runtime_error);
}

// The icon as built into the program: each size the window offers, one after the other,
// each with enough opaque pixels to show the dial.
TEST(WindowIcon, TheBuiltInIconHasEachSizeAndShowsSomething) {
  const std::span<const std::uint32_t> icon = ClockIcon().Argb;
  std::vector<std::uint32_t> sizes;
  std::size_t at = 0;
  // `at` jumps past each block's two header entries and its pixels; the ASSERTs stop before
  // anything past the end is read.
  while (at < icon.size()) {
    ASSERT_LE(at + 2, icon.size());
    const std::uint32_t width = icon[at], height = icon[at + 1];
    ASSERT_EQ(width, height);
    const auto pixels = icon.subspan(at + 2);
    ASSERT_LE(std::size_t{width} * height, pixels.size());
    const auto square = pixels.first(std::size_t{width} * height);
    const auto opaque = static_cast<std::size_t>(
        std::ranges::count_if(square, [](std::uint32_t argb) { return argb >> 24 == 0xFF; }));
    // More than a quarter of the pixels must be fully opaque.
    EXPECT_GT(opaque, square.size() / 4) << width << " x " << height;
    sizes.push_back(width);
    at += 2 + std::size_t{width} * height;
  }
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{16, 24, 32, 48, 64, 128}));
}

}  // namespace
}  // namespace ui::x11
