/*
 * Tests the cairo-backed font measuring and canvas by drawing on small ARGB32 image surfaces and
 * reading their pixels back. Widths from FontSet are compared with the advance cairo itself
 * reports under a rotated and a scaled transform on a device-scaled surface. The canvas tests
 * check user units against device pixels, colour packing, Save and Restore around transform and
 * clip, and that a pixel clip leaves a line's pixels unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ui/cairo/CairoCanvas.h"
#include "ui/cairo/CairoHandles.h"
#include "ui/cairo/FontSet.h"

namespace {

using ui::cairo::ContextPtr;
using ui::cairo::FontSet;
using ui::cairo::SurfacePtr;

// New image surfaces start with every channel at 0, which is why untouched pixels read back as 0
// below.
SurfacePtr Image(int width, int height) {
  return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

std::uint32_t PixelOf(cairo_surface_t* image, int x, int y) {
  // Flushing makes any pending drawing reach the memory read here. Rows are stride bytes apart,
  // which may exceed width times 4, and each ARGB32 pixel is one native-endian 32-bit word with
  // alpha in the top byte.
  cairo_surface_flush(image);
  const unsigned char* row =
      cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// The advance cairo lays the text out with when drawing under `transform` on a HiDPI surface.
double DrawnAdvance(FontSet& fonts, const ui::TFontSpec& font, const std::string& text,
                    const cairo_matrix_t& transform) {
  const SurfacePtr surface = Image(10, 10);
  // A device scale of 2 makes this a HiDPI surface, so the comparison shows the measured width
  // does not depend on device pixels.
  cairo_surface_set_device_scale(surface.get(), 2, 2);
  const ContextPtr cr(cairo_create(surface.get()));
  cairo_transform(cr.get(), &transform);
  cairo_set_font_options(cr.get(), fonts.Options());
  cairo_set_font_face(cr.get(), fonts.Face(font.Family));
  cairo_set_font_size(cr.get(), font.Size);
  cairo_text_extents_t extents{};
  cairo_text_extents(cr.get(), text.c_str(), &extents);
  return extents.x_advance;
}

TEST(CairoFonts, MeasuredWidthIsTheDrawnAdvanceWhateverTheScaleAndTurn) {
  FontSet fonts;
  cairo_matrix_t turned;
  cairo_matrix_init_rotate(&turned, 0.7);
  cairo_matrix_t stretched;
  cairo_matrix_init_scale(&stretched, 1.37, 1.37);
  for (const float size : {7.3F, 15.125F, 50.0F}) {
    for (const char* text : {"12", "10", "1 "}) {
      const ui::TFontSpec font{fonts.DefaultFamily(), size};
      const float measured = fonts.TextWidth(text, font);
      EXPECT_NEAR(DrawnAdvance(fonts, font, text, turned), measured, 1e-3)
          << text << " at " << size;
      EXPECT_NEAR(DrawnAdvance(fonts, font, text, stretched), measured, 1e-3)
          << text << " at " << size;
    }
  }
}

TEST(CairoFonts, WidthIsUnroundedAndGrowsInProportionToTheSize) {
  FontSet fonts;
  const std::string family = fonts.DefaultFamily();
  const float small = fonts.TextWidth("12", {family, 10});
  const float large = fonts.TextWidth("12", {family, 33});
  // An integral width would show rounding; the ratio of 33 to 10, 3.3, shows the width scales
  // linearly with the size.
  EXPECT_NE(small, std::round(small));
  EXPECT_NEAR(large / small, 3.3, 1e-4);
}

TEST(CairoFonts, TrailingSpaceCountsAndEmptyTextIsNothing) {
  FontSet fonts;
  const ui::TFontSpec font{fonts.DefaultFamily(), 20};
  EXPECT_GT(fonts.TextWidth("1 ", font), fonts.TextWidth("1", font));
  EXPECT_EQ(fonts.TextWidth("", font), 0);
}

TEST(CairoFonts, AFamilyThisDesktopLacksIsSubstitutedAndKept) {
  FontSet fonts;
  // The face for this name must load without error, be the same face when asked for again, and
  // measure text to a positive width.
  cairo_font_face_t* segoe = fonts.Face("Segoe UI");
  EXPECT_EQ(cairo_font_face_status(segoe), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(fonts.Face("Segoe UI"), segoe);
  EXPECT_GT(fonts.TextWidth("12", {"Segoe UI", 20}), 0);
}

TEST(CairoCanvas, UnitsAreUserUnitsSoADeviceScaleMapsThemToMorePixels) {
  FontSet fonts;
  const SurfacePtr image = Image(40, 40);
  cairo_surface_set_device_scale(image.get(), 2, 2);
  ui::cairo::CairoCanvas canvas(*image, fonts);
  // At device scale 2 the 10 x 10 user-unit square covers device pixels 0 to 19, so (19, 19) is
  // filled and (20, 20) is still 0.
  canvas.FillRect({0, 0, 10, 10}, 0xFF123456);
  EXPECT_EQ(PixelOf(image.get(), 19, 19), 0xFF123456U);
  EXPECT_EQ(PixelOf(image.get(), 20, 20), 0U);
}

TEST(CairoCanvas, ColoursAreArgbWithAlphaOnTop) {
  FontSet fonts;
  const SurfacePtr image = Image(4, 4);
  ui::cairo::CairoCanvas canvas(*image, fonts);
  canvas.FillRect({0, 0, 4, 4}, 0xFF0000FF);
  // Half-alpha red over opaque blue gives red near 0x80 and blue near 0x7F, with alpha staying
  // 0xFF; the tolerance of 2 covers rounding.
  canvas.FillRect({0, 0, 2, 4}, 0x80FF0000);
  EXPECT_EQ(PixelOf(image.get(), 3, 0), 0xFF0000FFU);
  const std::uint32_t mixed = PixelOf(image.get(), 0, 0);
  EXPECT_EQ(mixed >> 24, 0xFFU);
  EXPECT_NEAR((mixed >> 16) & 0xFF, 0x80, 2);
  EXPECT_NEAR(mixed & 0xFF, 0x7F, 2);
}

TEST(CairoCanvas, SaveAndRestoreBracketTransformAndClip) {
  FontSet fonts;
  const SurfacePtr image = Image(20, 20);
  ui::cairo::CairoCanvas canvas(*image, fonts);
  canvas.Save();
  canvas.Concat(ui::TMatrix::Translation(10, 0));
  canvas.ClipRect({0, 0, 5, 5});
  // Translated by 10 and clipped to 0 to 5, the fill reaches only x 10 to 14, so x 12 is red and x
  // 16 stays empty.
  canvas.FillRect({0, 0, 20, 20}, 0xFFFF0000);
  canvas.Restore();
  // After Restore, the green rectangle lands at its own coordinates, which shows that both the
  // translation and the clip were undone.
  canvas.FillRect({0, 10, 5, 15}, 0xFF00FF00);
  EXPECT_EQ(PixelOf(image.get(), 12, 2), 0xFFFF0000U);
  EXPECT_EQ(PixelOf(image.get(), 16, 2), 0U) << "clipped";
  EXPECT_EQ(PixelOf(image.get(), 2, 12), 0xFF00FF00U) << "neither moved nor clipped any more";
}

// The shortened line's edges round to slightly other fixed-point slopes, which can move an
// edge across one of the rasterizer's 15 sample rows in a pixel: 17 of 255.
constexpr int kAntialiasNoise = 17;

// Returns the largest difference between the two colours in any one of the four 8-bit channels.
int ChannelDifference(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(
        worst, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return worst;
}

// A long slanted line painted through a small clip, as a moving hand is, gives the pixels the
// whole line gives there.
TEST(CairoCanvas, ALineThroughASmallClipPaintsWhatTheWholeLinePaintsThere) {
  FontSet fonts;
  const ui::PixelRect clips[] = {
      {40, 30, 70, 90}, {0, 0, 12, 9}, {150, 100, 200, 160}, {90, 0, 200, 20}};
  for (const ui::PixelRect& clip : clips) {
    const SurfacePtr whole = Image(200, 160);
    const SurfacePtr clipped = Image(200, 160);
    for (cairo_surface_t* surface : {whole.get(), clipped.get()}) {
      ui::cairo::CairoCanvas canvas(*surface, fonts);
      // Only the second surface is clipped; both then draw the same rotated line, and only pixels
      // inside the clip are compared.
      if (surface == clipped.get()) canvas.ClipPixels({&clip, 1});
      canvas.Concat(ui::TMatrix::Rotation(37).Then(ui::TMatrix::Translation(5, 3)));
      canvas.DrawLine({0.3F, 1.7F}, {230.5F, 2.2F}, 3.5F, ui::claRed);
    }
    int worst = 0;
    for (int y = clip.Top; y < clip.Bottom; ++y)
      for (int x = clip.Left; x < clip.Right; ++x)
        worst = std::max(
            worst, ChannelDifference(PixelOf(whole.get(), x, y), PixelOf(clipped.get(), x, y)));
    EXPECT_LE(worst, kAntialiasNoise) << clip.Left << "," << clip.Top;
  }
}

}  // namespace
