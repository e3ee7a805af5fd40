// The drawing rules of the elements, checked on rendered pixels of the headless desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "ui/Application.h"
#include "ui/Elements.h"
#include "ui/Form.h"
#include "ui/headless/HeadlessPlatform.h"

namespace {

using ui::TAlphaColor;

// Fill a TCircle shows when no fill is set: the disc test expects it at the centre, and the clock
// test expects it at the hub.
constexpr TAlphaColor kDisc = 0xFFE0E0E0;
// Client background of the look given by no Windows version or by 6.2, as the look test's table
// shows; Sheet uses no version by default.
constexpr TAlphaColor kWin8Background = 0xFFF0F0F0;

// Eight upper-case hex digits for failure messages; the 12-character buffer holds them and the
// terminator.
std::string Hex(TAlphaColor c) {
  char text[12];
  std::snprintf(text, sizeof text, "%08X", c);
  return text;
}

// One 8-bit channel: a shift of 0, 8, 16 or 24 picks the lowest to highest byte, and the clock
// test reads shift 16 as red.
int Channel(TAlphaColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Each channel within `tolerance` of the expected colour's.
testing::AssertionResult Near(TAlphaColor actual, TAlphaColor expected, int tolerance = 2) {
  // Alpha is compared too, and a tolerance of 0 demands an exact match: 0xFFF0F0F2 against
  // 0xFFF0F0F0 differs by 2 at shift 0 and fails.
  for (const int shift : {0, 8, 16, 24})
    if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
      return testing::AssertionFailure() << Hex(actual) << " is not near " << Hex(expected);
  return testing::AssertionSuccess();
}

// A bare form of the given client size on the headless desktop, to put elements on.
class Sheet {
 public:
  // The platform's raw pointer is kept before ownership moves into the application, so the Windows
  // version is set on it before Initialize and the window stays reachable afterwards.
  explicit Sheet(std::optional<ui::TWindowsVersion> version = std::nullopt, int width = 200,
                 int height = 200) {
    auto platform = std::make_unique<ui::headless::HeadlessPlatform>();
    platform_ = platform.get();
    platform_->SetWindowsVersion(version);
    application_.Initialize(std::move(platform));
    form_ = std::make_unique<ui::TForm>(application_, "Sheet");
    form_->SetClientWidth(width);
    form_->SetClientHeight(height);
  }

  template <class T>
  T& Add(float x, float y, float width, float height, ui::TControl* parent = nullptr) {
    // Each call bumps the count, so components are named Element1, Element2 and so on; with no
    // parent given, the control sits directly on the form.
    T& control = *form_->MakeComponent<T>("Element" + std::to_string(++count_));
    if (parent)
      control.SetParent(*parent);
    else
      control.SetParent(*form_);
    control.SetPositionX(x);
    control.SetPositionY(y);
    control.SetWidth(width);
    control.SetHeight(height);
    return control;
  }

  // Paint draws the whole client, while Repaint invalidates one area and paints only what is
  // dirty, so the two can be compared.
  void Paint() { platform_->Window().PaintAll(); }
  void Repaint(const ui::TRectF& area) {
    platform_->Window().Invalidate(area);
    platform_->Window().PaintDirty();
  }
  TAlphaColor At(int x, int y) const { return platform_->Window().Pixel(x, y); }

 private:
  // Members are destroyed in reverse order of declaration, so form_ goes before the application it
  // was built with.
  ui::TApplication application_;
  // Not owned: the application owns the platform once Initialize has run.
  ui::headless::HeadlessPlatform* platform_;
  std::unique_ptr<ui::TForm> form_;
  int count_ = 0;
};

// A clock hand: a top line whose stroke is as thick as the box is high, so the band fills the box
// from y to y + thickness, e.g. y 20 to 27 in the flat-caps test.
ui::TLine& Hand(Sheet& sheet, float x, float y, float width, float thickness,
                ui::TControl* parent = nullptr) {
  auto& line = sheet.Add<ui::TLine>(x, y, width, thickness, parent);
  line.SetLineType(ui::TLineType::ltTop);
  line.SetStrokeThickness(thickness);
  return line;
}

// One pixel to check, with the colour expected there and the allowed difference per channel.
struct Probe {
  int x, y;
  TAlphaColor expected;
  int tolerance;
};

// Paints everything once, then checks every probe, reporting the coordinates of each miss.
void ExpectPixels(Sheet& sheet, std::initializer_list<Probe> probes) {
  sheet.Paint();
  for (const Probe& p : probes)
    EXPECT_TRUE(Near(sheet.At(p.x, p.y), p.expected, p.tolerance)) << "at " << p.x << ", " << p.y;
}

TEST(Drawing, DiscIsGreyWithItsOutlineReachingTheEdgeOfItsBox) {
  Sheet sheet;
  // The outline probes allow 0x20 per channel and the pixels just inside it allow 6, while the
  // centre must match exactly.
  sheet.Add<ui::TCircle>(20, 20, 160, 160);
  // The stroke is centred on a circle inset by half of it: radius 79 to 80 about (100, 100).
  ExpectPixels(sheet, {
                          {100, 100, kDisc, 0},
                          {100, 19, kWin8Background, 2},
                          {100, 20, ui::claBlack, 0x20},
                          {100, 21, kDisc, 6},
                          {100, 179, ui::claBlack, 0x20},
                          {100, 180, kWin8Background, 2},
                          {19, 100, kWin8Background, 2},
                          {20, 100, ui::claBlack, 0x20},
                          {21, 100, kDisc, 6},
                          {179, 100, ui::claBlack, 0x20},
                          {180, 100, kWin8Background, 2},
                      });
}

TEST(Drawing, FlatCapsLeaveHalfTheThicknessEmptyAtBothEndsOfAHand) {
  Sheet sheet;
  // Width 46.8 and thickness 8: the band runs from x 4 to 42.8 of the box, here 24 to 62.8.
  Hand(sheet, 20, 20, 46.8F, 8);
  // Pixel 62 spans x 62 to 63, and the band ends at 62.8, hence the dark grey and the wider
  // tolerance there; vertically the band runs from y 20 to 28.
  ExpectPixels(sheet, {
                          {23, 24, kWin8Background, 2},
                          {24, 24, ui::claBlack, 2},
                          {61, 24, ui::claBlack, 2},
                          {62, 24, 0xFF303030, 0x10},  // four fifths covered
                          {63, 24, kWin8Background, 2},
                          {40, 19, kWin8Background, 2},
                          {40, 20, ui::claBlack, 2},
                          {40, 27, ui::claBlack, 2},
                          {40, 28, kWin8Background, 2},
                      });
}

TEST(Drawing, ALineBoxNarrowerThanItsThicknessStillShowsASegment) {
  Sheet sheet;
  // Width 6, thickness 8: from x 4 back to x 2 of the box.
  Hand(sheet, 20, 20, 6, 8);
  // The band covers x 22 to 24 of the sheet, so exactly pixels 22 and 23 are black.
  ExpectPixels(sheet, {
                          {21, 24, kWin8Background, 2},
                          {22, 24, ui::claBlack, 2},
                          {23, 24, ui::claBlack, 2},
                          {24, 24, kWin8Background, 2},
                      });
}

// The other two line types: down the drawing rectangle's left edge, and across its diagonal.
TEST(Drawing, LineTypesRunDownTheLeftEdgeOrAcrossTheDiagonal) {
  constexpr TAlphaColor kBlack = 0xFF000000;
  {
    Sheet sheet;
    auto& line = sheet.Add<ui::TLine>(20, 20, 40, 40);
    // In the box from 20 to 60, a left-edge line blackens x 21 at mid-height, while the centre
    // (40, 40) and the row y 61 below the box stay background.
    line.SetLineType(ui::TLineType::ltLeft);
    line.SetStrokeThickness(2);
    ExpectPixels(sheet,
                 {{21, 40, kBlack, 2}, {40, 40, kWin8Background, 2}, {21, 61, kWin8Background, 2}});
  }
  {
    Sheet sheet;
    auto& line = sheet.Add<ui::TLine>(20, 20, 40, 40);
    line.SetStrokeThickness(2);
    // The default line type is checked before painting; its diagonal passes through the centre
    // (40, 40), while (50, 30) lies off it.
    EXPECT_EQ(line.LineType(), ui::TLineType::ltDiagonal) << "the default";
    ExpectPixels(sheet,
                 {{40, 40, kBlack, 2}, {50, 30, kWin8Background, 2}, {21, 40, kWin8Background, 2}});
  }
}

TEST(Drawing, APanelThatClipsCutsAHandLongerThanItself) {
  struct Case {
    bool clips;
    TAlphaColor beyondThePanel;
  };
  // Each case pairs the clip setting with the colour expected past the panel's right edge at x
  // 110: background when clipping, the hand's black when not.
  for (const Case c : {Case{true, kWin8Background}, Case{false, ui::claBlack}}) {
    Sheet sheet;
    auto& panel = sheet.Add<ui::TPanel>(10, 10, 100, 100);
    panel.SetClipChildren(c.clips);
    Hand(sheet, 50, 46, 200, 8, &panel);  // band from x 64 to 256, y 56 to 64
    ExpectPixels(sheet, {
                            {100, 60, ui::claBlack, 2},
                            {109, 60, ui::claBlack, 2},
                            {110, 60, c.beyondThePanel, 2},
                            {150, 60, c.beyondThePanel, 2},
                        });
  }
}

TEST(Drawing, NumeralTextIsCutAtItsBox) {
  Sheet sheet;
  auto& text = sheet.Add<ui::TText>(50, 50, 10, 10);
  text.SetFontSize(40);
  text.SetText("8");
  sheet.Paint();
  int inkInside = 0;
  for (int y = 20; y < 90; ++y) {
    for (int x = 20; x < 90; ++x) {
      const TAlphaColor pixel = sheet.At(x, y);
      const bool inside = x >= 50 && x < 60 && y >= 50 && y < 60;
      if (inside)
        inkInside += Near(pixel, kWin8Background, 8) ? 0 : 1;
      else
        ASSERT_TRUE(Near(pixel, kWin8Background, 0)) << "ink outside the box at " << x << ", " << y;
    }
  }
  EXPECT_GT(inkInside, 10);
}

// Ink is scanned across the full width of the box's rows; right is one past the last inked column,
// so the middle of [left, right) must be within 1.5 of 20 + 160 / 2 = 100.
TEST(Drawing, TextIsCentredAcrossItsBoxByItsAdvance) {
  Sheet sheet;
  auto& text = sheet.Add<ui::TText>(20, 20, 160, 60);
  text.SetFontSize(30);
  text.SetText("88");
  sheet.Paint();
  // These starting values leave left >= right when no ink is found, so the ASSERT stops the test
  // before the centring check.
  int left = 200, right = -1;
  for (int y = 20; y < 80; ++y)
    for (int x = 0; x < 200; ++x)
      if (!Near(sheet.At(x, y), kWin8Background, 0x40)) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
      }
  ASSERT_LT(left, right);
  EXPECT_NEAR((left + right) / 2.0, 100, 1.5) << "ink from " << left << " to " << right;
}

TEST(Drawing, BackgroundAndPanelsFollowTheLook) {
  struct Case {
    std::optional<ui::TWindowsVersion> version;
    TAlphaColor background;
    std::optional<TAlphaColor> band;
  };
  const Case cases[] = {
      {std::nullopt, 0xFFF0F0F0, std::nullopt},
      {ui::TWindowsVersion{6, 2}, 0xFFF0F0F0, std::nullopt},
      {ui::TWindowsVersion{6, 1}, 0xFFF4F4F4, 0xFFF5F5F4},
      {ui::TWindowsVersion{10, 0}, 0xFFF4F4F4, 0xFFF5F5F4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version
                     ? std::to_string(c.version->Major) + "." + std::to_string(c.version->Minor)
                     : "no version");
    Sheet sheet(c.version);
    // The panel spans 100 to 150, so it hides the band at (125, 130), while (95, 130) lies in the
    // second tile's band: x 95 - 85 = 10, y 130 - 70 = 60.
    sheet.Add<ui::TPanel>(100, 100, 50, 50);
    // With no band in the case, the band probes expect plain background.
    const TAlphaColor band = c.band.value_or(c.background);
    // The band sits at (6, 54)-(85, 67) of every 85 x 70 tile.
    ExpectPixels(sheet, {
                            {3, 3, c.background, 0},
                            {10, 50, c.background, 0},
                            {5, 60, c.background, 0},
                            {6, 54, band, 0},
                            {84, 66, band, 0},
                            {85, 60, c.background, 0},
                            {10, 67, c.background, 0},
                            {95, 130, band, 0},
                            // A mitred 1-unit outline covers the corner pixel fully.
                            {100, 100, 0xFF979797, 0},
                            {149, 149, 0xFF979797, 0},
                            {125, 125, c.background, 0},
                            {125, 130, c.background, 0},  // the panel hides the band
                        });
  }
}

// The clock itself at 12:00:00: all three hands point up, one over another.
TEST(Drawing, HourHandLiesOverMinuteOverSecondAndTheHubOverAll) {
  // The reference stays usable after the unique_ptr moves into the application, which outlives
  // every use here.
  auto owned = std::make_unique<ui::headless::HeadlessPlatform>();
  ui::headless::HeadlessPlatform& platform = *owned;
  platform.SetExecutablePath("/nonexistent/clock");  // no placement read or written
  platform.SetLocalTime({12, 0, 0, 0});
  ui::TApplication application;
  application.Initialize(std::move(owned));
  application.CreateForm<TForm1>(Form1);
  // The resize runs from inside Run and gives a 400 by 400 client, whose centre (200, 200) is
  // where the probes below take the pivot to be.
  platform.QueueStep([&] { platform.Window().UserResizeClient(400, 400); });
  application.Run();

  ui::headless::HeadlessWindow& window = platform.Window();
  window.PaintAll();
  // Where each hand ends above the pivot: flat caps stop half the thickness short.
  auto end = [](const ui::TLine* hand) { return hand->Width() - hand->StrokeThickness() / 2; };
  const float hub = Form1->Circle2->Width() / 2;
  const float hour = end(Form1->Line3), minute = end(Form1->Line2), second = end(Form1->Line1);
  // This ordering ensures that each midpoint below lies between two distinct ends.
  ASSERT_LT(hub, hour);
  ASSERT_LT(hour, minute);
  ASSERT_LT(minute, second);
  // Reads column 200 at a distance above the pivot, truncated to a whole row.
  auto above = [&](float distance) { return window.Pixel(200, static_cast<int>(200 - distance)); };

  EXPECT_TRUE(Near(window.Pixel(200, 200), kDisc, 2)) << "hub";
  // Each probe lies past every shorter hand's end, so the colour there is that of the topmost hand
  // still reaching it.
  EXPECT_TRUE(Near(above((hub + hour) / 2), ui::claBlack, 2)) << "hour hand";
  EXPECT_TRUE(Near(above((hour + minute) / 2), ui::claBlue, 2)) << "minute hand";
  // The 1-unit second hand straddles two pixel columns, so it shows half strength.
  const TAlphaColor red = above((minute + second) / 2);
  // Red must exceed the larger of green and blue by more than 0x40, which tolerates the blending
  // with the dial.
  EXPECT_GT(Channel(red, 16) - std::max(Channel(red, 8), Channel(red, 0)), 0x40) << Hex(red);
}

// The older look's ground: a band 79 by 13 units at (6, 54) of each 85 by 70 tile, the tiles
// counted from the client's top-left corner however much of it is repainted.
TEST(Drawing, TheOlderLooksBandRepeatsFromTheClientsCorner) {
  constexpr TAlphaColor kGround = 0xFFF4F4F4, kBand = 0xFFF5F5F4;
  // The older look, on a 200 by 200 client.
  Sheet sheet(ui::TWindowsVersion{6, 1}, 200, 200);
  const std::initializer_list<Probe> probes{
      {5, 60, kGround, 0},  {6, 60, kBand, 0},      {84, 60, kBand, 0},     {85, 60, kGround, 0},
      {91, 60, kBand, 0},   {169, 60, kBand, 0},    {170, 60, kGround, 0},  {176, 60, kBand, 0},
      {10, 53, kGround, 0}, {10, 54, kBand, 0},     {10, 66, kBand, 0},     {10, 67, kGround, 0},
      {10, 124, kBand, 0},  {100, 136, kBand, 0},   {100, 137, kGround, 0}, {175, 130, kGround, 0},
      {176, 130, kBand, 0}, {180, 190, kGround, 0},
  };
  ExpectPixels(sheet, probes);
  // The repaint covers tile column 2 and row 2 from (100.5, 100.5), where probes such as (176,
  // 130) in the band and (180, 190) above it must come out unchanged. This holds only if the band
  // is placed from the client's corner rather than from the repainted area.
  sheet.Repaint({100.5F, 100.5F, 200, 200});
  for (const Probe& p : probes)
    EXPECT_TRUE(Near(sheet.At(p.x, p.y), p.expected, p.tolerance))
        << "repainted, at " << p.x << ", " << p.y;
}

// Repainting only what the clock invalidated must leave the same picture as painting it all.
TEST(Drawing, ATickRepaintsAllThatTheHandsLeftAndReached) {
  auto owned = std::make_unique<ui::headless::HeadlessPlatform>();
  ui::headless::HeadlessPlatform& platform = *owned;
  platform.SetExecutablePath("/nonexistent/clock");
  // Six hundred milliseconds before 11:00:00, so the 1000 ms advance crosses that second.
  platform.SetLocalTime({10, 59, 59, 400});
  ui::TApplication application;
  application.Initialize(std::move(owned));
  application.CreateForm<TForm1>(Form1);
  platform.QueueStep([&] { platform.Window().UserResizeClient(300, 260); });
  application.Run();

  ui::headless::HeadlessWindow& window = platform.Window();
  window.PaintAll();
  platform.AdvanceTime(1000);  // every hand moves at 11:00:00
  // Guards against an empty comparison: with nothing dirty, PaintDirty would leave the full paint
  // untouched and the test would pass trivially.
  ASSERT_FALSE(window.DirtyAreas().empty());
  window.PaintDirty();
  // The partly repainted picture, row by row, so y * 300 + x finds a pixel below.
  std::vector<TAlphaColor> repainted;
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 300; ++x) repainted.push_back(window.Pixel(x, y));
  window.PaintAll();
  // Every differing pixel is counted, but the post-increment reports only the first five.
  int differing = 0;
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 300; ++x)
      if (!Near(window.Pixel(x, y), repainted[static_cast<std::size_t>(y * 300 + x)], 0) &&
          differing++ < 5)
        ADD_FAILURE() << "left over at " << x << ", " << y;
  EXPECT_EQ(differing, 0);
}

}  // namespace
