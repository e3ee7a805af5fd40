/*
 * Tests DPI scaling between layout units, where 96 DPI is a scale of 1, and device pixels:
 * rectangle and length conversions, icon sizes per DPI, when a DPI change needs a relayout, and
 * whether the icon file holds each needed size. Results are clamped to ±1,000,000,000 pixels.
 */
#include "ui/win32/DpiScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <vector>

#include "ui/PixelRect.h"
#include "ui/Types.h"

namespace ui::win32 {
namespace {

TEST(DpiScale, PixelsCoveringAnAreaInUnits) {
  // At 120 DPI the scale is 1.25: 10.1 → 12.625 rounds down to 12, while 20.2 → 25.25 rounds up to
  // 26; the left and top edges round down and the right and bottom edges round up, so the pixels
  // cover the whole area.
  struct Case {
    unsigned dpi;
    TRectF units;
    PixelRect pixels;
  } cases[] = {
      {96, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {120, {10.1F, 10.9F, 20.2F, 20.8F}, {12, 13, 26, 26}},
      {144, {-3.5F, 0, 0.1F, 1}, {-6, 0, 1, 2}},
      // Far beyond any screen, and still a number a Windows rectangle holds.
      {192, {-1e30F, 0, 1e30F, 1}, {-1000000000, 0, 1000000000, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(PixelsCovering(c.units, ScaleOf(c.dpi)), c.pixels);
  }
}

TEST(DpiScale, WholeUnitsToPixels) {
  EXPECT_EQ(PixelsFor(200, ScaleOf(120)), 250);
  // At 144 DPI the scale is 1.5, so 161 becomes 241.5.
  EXPECT_EQ(PixelsFor(161, ScaleOf(144)), 242);  // 241.5 rounds up
  // A negative length gives 0 pixels.
  EXPECT_EQ(PixelsFor(-5, ScaleOf(144)), 0);
  // At scale 2, INT32_MAX would overflow, so it is clamped to 1,000,000,000.
  EXPECT_EQ(PixelsFor(std::numeric_limits<std::int32_t>::max(), ScaleOf(192)), 1000000000);
}

TEST(DpiScale, PixelsToUnits) {
  // Pixels divided by 1.25: 250 → 200 and 200 → 160.
  EXPECT_EQ(UnitsOf(PixelRect{0, 0, 250, 200}, ScaleOf(120)), (TRectF{0, 0, 200, 160}));
}

TEST(DpiScale, IconSizesAtCommonScales) {
  struct Case {
    unsigned dpi;
    IconSizes sizes;
  } cases[] = {{96, {16, 32}}, {120, {20, 40}}, {144, {24, 48}}, {168, {28, 56}}, {192, {32, 64}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(IconSizesFor(c.dpi), c.sizes);
  }
}

TEST(DpiScale, RelayoutOnlyForANewScaleThatNoResizeHasLaidOut) {
  // A relayout is needed only when the DPI changed and no resize has already laid out at the new
  // DPI.
  EXPECT_TRUE(RelayoutAfterDpiChange(96, 120, false));
  EXPECT_FALSE(RelayoutAfterDpiChange(96, 120, true));
  EXPECT_FALSE(RelayoutAfterDpiChange(120, 120, false));
}

// Square image sizes listed in an .ico file's directory.
std::set<int> IconFileSizes(const char* path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
  std::set<int> sizes;
  // Returns an empty set for a short file or a non-icon file.
  if (bytes.size() < 6 || bytes[2] != 1 || bytes[3] != 0) return sizes;
  const std::size_t count = std::size_t{bytes[4]} | std::size_t{bytes[5]} << 8;
  // Stops at the declared count or where the file ends, whichever comes first.
  for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
    const int width = bytes[6 + 16 * i] ? bytes[6 + 16 * i] : 256;
    const int height = bytes[7 + 16 * i] ? bytes[7 + 16 * i] : 256;
    if (width == height) sizes.insert(width);
  }
  return sizes;
}

// At 100, 125, 150 and 200 % both icons are drawn at their size rather than scaled.
TEST(DpiScale, TheIconFileHoldsBothIconSizesOfEachCommonScale) {
  // CLOCK_ICON_FILE names the icon file to check; an empty set fails at once.
  const std::set<int> sizes = IconFileSizes(CLOCK_ICON_FILE);
  ASSERT_FALSE(sizes.empty()) << CLOCK_ICON_FILE;
  for (const unsigned dpi : {96U, 120U, 144U, 192U}) {
    SCOPED_TRACE(dpi);
    const IconSizes icons = IconSizesFor(dpi);
    EXPECT_TRUE(sizes.count(icons.Small));
    EXPECT_TRUE(sizes.count(icons.Big));
  }
  // A 256-pixel image must also be present.
  EXPECT_TRUE(sizes.count(256));
}

}  // namespace
}  // namespace ui::win32
