/*
 * Drives the clock form end to end on the headless desktop through ClockRun. A test may write a
 * placement file, set the local time, the text measurer or the executable path, and queue steps
 * that move, resize or close the window or advance time. It then runs the event loop and checks
 * handler calls, window bounds, element geometry, hand angles and the file written back. Steps
 * queued with Then run inside the loop and the window closes when they run out, so checks after
 * Run see the form as it was at close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ClockRun.h"

namespace ui {
// Points in failure messages as "(x, y)" rather than their bytes.
void PrintTo(const TPointF& point, std::ostream* out) {
  *out << "(" << point.X << ", " << point.Y << ")";
}
}  // namespace ui

namespace {

using Events = std::vector<std::string>;

// Milliseconds default to 0 because most cases need only whole seconds.
ui::TTimeOfDay At(std::uint16_t h, std::uint16_t m, std::uint16_t s, std::uint16_t ms = 0) {
  return {h, m, s, ms};
}

// --- Start-up and close ---------------------------------------------------------------

TEST(ClockStartUp, FirstRunGoesToTheCornerAt200x160AndWritesThePlacementOnClose) {
  ClockRun run;
  run.Run();
  // The description's 200 x 160 client area, then the stored width and height one by one,
  // then the final layout; the frame of the headless desktop is 16 x 39.
  EXPECT_EQ(run.Events(), (Events{"FormCreate", "FormResize 184x160", "FormResize 184x121",
                                  "FormResize 184x121", "FormShow", "FormClose"}));
  // On first run the outer rectangle sits at 0,0 and measures 200 x 160; less the 16 x 39 frame,
  // that is the 184 x 121 client seen in the last layouts.
  EXPECT_EQ(run.Window().Bounds(), (ui::TWindowRect{0, 0, 200, 160}));
  // A new file gets CRLF line ends; the LF case below shows that an existing file keeps its own.
  EXPECT_EQ(run.ReadIni(), "[Form]\r\nX=0\r\nY=0\r\nW=200\r\nH=160\r\n");
  EXPECT_EQ(run.Window().Caption(), "時計");
}

TEST(ClockStartUp, StoredSizeEqualToTheDescriptionsOwnLaysOutOnce) {
  ClockRun run;
  // 216 x 199 outer less the 16 x 39 frame is exactly the 200 x 160 client of the description, so
  // only one FormResize is seen.
  run.WriteIni("[Form]\r\nX=26\r\nY=26\r\nW=216\r\nH=199\r\n");
  run.Run();
  EXPECT_EQ(run.Events(), (Events{"FormCreate", "FormResize 200x160", "FormShow", "FormClose"}));
}

TEST(ClockStartUp, SizeTheWindowSystemAdjustsLaysOutTwice) {
  ClockRun run;
  // The window system widens W=50 to 136 outer, a 120 client; 199 outer gives a 160 client, and X
  // and Y fall back to 0.
  run.WriteIni("[Form]\nW=50\nH=199\n");
  run.Run();
  EXPECT_EQ(run.Events(), (Events{"FormCreate", "FormResize 120x160", "FormResize 120x160",
                                  "FormResize 120x160", "FormShow", "FormClose"}));
  EXPECT_EQ(run.Window().Bounds(), (ui::TWindowRect{0, 0, 136, 199}));
  // Keys already in the file keep their place; new ones go to the end of the section.
  EXPECT_EQ(run.ReadIni(), "[Form]\nW=136\nH=199\nX=0\nY=0\n");
}

TEST(ClockStartUp, StoredPlacementIsAppliedKeyByKey) {
  struct Case {
    const char* file;
    ui::TWindowRect expected;
  };
  // Section and key names match regardless of case, and numbers may be hexadecimal as 0x, $, x or
  // 0X, so 0x10 is 16, $20 is 32, x12C is 300 and 0XFA is 250. A missing, empty or non-numeric key
  // keeps the default, and far-off positions are kept as stored.
  const Case cases[] = {
      {"[Form]\nX=100\nY=50\nW=300\nH=250\n", {100, 50, 300, 250}},
      {"[Form]\nX=100\nY=50\nH=250\n", {100, 50, 200, 250}},
      {"[form]\nx=0x10\ny=$20\nw=x12C\nh=0XFA\n", {16, 32, 300, 250}},
      {"[Form]\nX=-5000\nY=99999\nW=abc\nH=\n", {-5000, 99999, 200, 160}},
      {"[Other]\nX=100\n", {0, 0, 200, 160}},
  };
  for (const Case& c : cases) {
    ClockRun run;
    run.WriteIni(c.file);
    ui::TWindowRect atStart;
    // The first step runs after start-up has applied the file and before any user action, so this
    // is the placement the file produced.
    run.Then([&] { atStart = run.Window().Bounds(); });
    run.Run();
    EXPECT_EQ(atStart, c.expected) << c.file;
  }
}

TEST(ClockStartUp, PlacementAfterUserMovesAndResizesIsWrittenBack) {
  ClockRun run;
  run.WriteIni("[Form]\r\nX=100\r\nY=50\r\nW=300\r\nH=250\r\n");
  run.Then([&] { run.Window().UserMove(40, 30); });
  run.Then([&] { run.Window().UserResize(420, 380); });
  run.Run();
  EXPECT_EQ(run.ReadIni(), "[Form]\r\nX=40\r\nY=30\r\nW=420\r\nH=380\r\n");
}

TEST(ClockStartUp, ExtremeStoredSizesGiveAClientAreaOfNoNegativeSize) {
  // The largest and smallest int sizes check that the client area stays non-negative and that the
  // panel keeps at least its 24 minimum.
  for (const char* file :
       {"[Form]\nW=2147483647\nH=2147483647\n", "[Form]\nW=-2147483648\nH=-2147483648\n"}) {
    ClockRun run;
    run.WriteIni(file);
    run.Then([&] {
      EXPECT_GE(run.Form().ClientWidth(), 0) << file;
      EXPECT_GE(run.Form().ClientHeight(), 0) << file;
      EXPECT_GE(run.Form().Panel1->Width(), 24) << file;
    });
    run.Run();
  }
}

TEST(ClockStartUp, CloseWhileMinimisedWritesTheRestoredPlacement) {
  ClockRun run;
  run.WriteIni("[Form]\r\nX=100\r\nY=50\r\nW=300\r\nH=250\r\n");
  run.Then([&] {
    run.Window().UserMove(120, 70);
    // The file gets the position from before minimising, 120,70, with the size the window had
    // then.
    run.Window().UserMinimize();
    EXPECT_EQ(run.Form().WindowState(), ui::TWindowState::wsMinimized);
  });
  run.Run();
  EXPECT_EQ(run.ReadIni(), "[Form]\r\nX=120\r\nY=70\r\nW=300\r\nH=250\r\n");
}

TEST(ClockStartUp, MoveAloneDoesNotLayOut) {
  ClockRun run;
  run.Then([&] {
    // Start-up events are cleared so that only this step's handlers are seen; 300 x 300 outer
    // gives a 284 x 261 client.
    run.ClearEvents();
    run.Window().UserMove(300, 200);
    EXPECT_TRUE(run.Events().empty());
    run.Window().UserResize(300, 300);
    EXPECT_EQ(run.Events(), (Events{"FormResize 284x261"}));
  });
  run.Run();
}

TEST(ClockStartUp, ExceptionFromAHandlerIsShownAndTheLoopGoesOn) {
  ClockRun run;
  bool reached = false;
  run.Then([&] {
    // Once OnResize is replaced, the next layout throws; the platform records the message and the
    // next queued step still runs.
    run.Form().OnResize = [](ui::TComponent*) { throw std::runtime_error("layout failed"); };
    run.Window().UserResize(300, 300);
  });
  run.Then([&] { reached = true; });
  run.Run();
  EXPECT_EQ(run.Platform().Errors(), (std::vector<std::string>{"layout failed"}));
  EXPECT_TRUE(reached);
}

// What the form description sets and the layout relies on: the panel clips, the dial fills
// it, the hands run along their top edges and turn about the middle of their left ones.
TEST(ClockStartUp, TheFormDescriptionGivesTheElementsTheirSettings) {
  ClockRun run;
  run.Then([&] {
    TForm1& form = run.Form();
    EXPECT_TRUE(form.Panel1->ClipChildren());
    EXPECT_EQ(form.Circle1->Align(), ui::TAlignLayout::alClient);
    for (ui::TLine* hand : {form.Line1, form.Line2, form.Line3}) {
      EXPECT_EQ(hand->LineType(), ui::TLineType::ltTop) << hand->Name();
      EXPECT_EQ(hand->RotationCenter(), (ui::TPointF{0, 0.5F})) << hand->Name();
      EXPECT_EQ(hand->Owner(), &form) << "the form owns every element";
    }
  });
  run.Run();
}

TEST(ClockClose, EndsTheProgramEvenWhenItsHandlerFails) {
  ClockRun run;
  bool reached = false;
  // A failing close handler, unlike a failing resize handler, still ends the loop, so the step
  // queued after it never runs.
  run.Then([&] {
    run.Form().OnClose = [](ui::TComponent*, ui::TCloseAction&) {
      throw std::runtime_error("close failed");
    };
    run.Window().UserClose();
  });
  run.Then([&] { reached = true; });
  run.Run();
  EXPECT_EQ(run.Platform().Errors(), (std::vector<std::string>{"close failed"}));
  EXPECT_FALSE(reached);
}

// The session's end closes as the user does, once: a close request queued behind it, or made
// after the loop has ended, neither runs FormClose again nor touches the file.
TEST(ClockClose, TheSessionsEndWritesThePlacementOnceAndLaterRequestsChangeNothing) {
  ClockRun run;
  run.Then([&] {
    run.Window().UserMove(33, 44);
    // The file ends up with 33,44 from before EndSession; the later move to 55,66 is not written.
    run.Platform().EndSession();
    run.Window().UserMove(55, 66);
    run.Window().UserClose();
  });
  run.Run();
  // The close requested after Run has returned must not add a second FormClose either.
  run.Window().UserClose();
  const auto closes = std::ranges::count(run.Events(), std::string("FormClose"));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(run.ReadIni(), "[Form]\r\nX=33\r\nY=44\r\nW=200\r\nH=160\r\n");
}

// Without a path there is no placement to read or write: the window starts at the defaults
// and the close still ends the program.
TEST(ClockClose, UnknownProgramPathCountsAsAPlacementThatCannotBeUsed) {
  ClockRun run;
  run.WriteIni("[Form]\r\nX=10\r\nY=20\r\nW=300\r\nH=250\r\n");
  // The path is cleared after ClockRun set it but before Run, so start-up sees no path; Errors
  // staying empty shows this is not reported as a failure.
  run.Platform().SetExecutablePath(std::nullopt);
  ui::TWindowRect atStart{};
  bool reached = false;
  run.Then([&] {
    atStart = run.Window().Bounds();
    run.Window().UserMove(33, 44);
    run.Window().UserClose();
  });
  run.Then([&] { reached = true; });
  run.Run();
  EXPECT_EQ(atStart, (ui::TWindowRect{0, 0, 200, 160}));
  EXPECT_TRUE(run.Platform().Errors().empty());
  EXPECT_FALSE(reached);
  EXPECT_EQ(run.ReadIni(), "[Form]\r\nX=10\r\nY=20\r\nW=300\r\nH=250\r\n");
}

// A start for a placement file that another running clock uses hands over to that clock
// before anything is created or read; one whose file is another folder's runs as ever.
TEST(ClockStartUp, ASecondStartForAPlacementFileInUseCreatesNothingAndTouchesNothing) {
  // In both cases Claims lists only the run's own clock.ini, and only a hold on that same file
  // stops the run, with no window made and the stored file left as it was.
  const struct {
    const char* what;
    bool sameFolder;
    bool runs;
  } cases[] = {
      {"the same folder's clock runs", true, false},
      {"another folder's clock runs", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClockRun run;
    const std::string stored = "[Form]\r\nX=10\r\nY=20\r\nW=300\r\nH=250\r\n";
    run.WriteIni(stored);
    const std::filesystem::path mine = run.IniPath();
    run.Platform().HoldElsewhere(c.sameFolder ? mine : mine.parent_path() / "other" / "clock.ini");
    bool looped = false;
    run.Then([&] {
      looped = true;
      run.Window().UserMove(33, 44);
      run.Window().UserClose();
    });
    run.Run();
    EXPECT_EQ(run.Platform().Claims(), std::vector<ui::FilePath>{mine.native()});
    EXPECT_EQ(looped, c.runs);
    EXPECT_EQ(run.Platform().Windows().size(), c.runs ? 1U : 0U);
    EXPECT_EQ(run.ReadIni(), c.runs ? "[Form]\r\nX=33\r\nY=44\r\nW=300\r\nH=250\r\n" : stored);
  }
}

// --- Layout ---------------------------------------------------------------------------

struct Box {
  float x, y, width, height;
};

Box BoxOf(const ui::TControl& control) {
  return {control.Position().X, control.Position().Y, control.Width(), control.Height()};
}

TEST(ClockLayout, FaceIsTheLargestCentredSquareButNeverBelow24) {
  struct Case {
    int clientWidth, clientHeight;
    Box panel;
    float fontSize;
  };
  // The face is the smaller client side, centred along the larger; 201 x 160 gives an offset of
  // 20.5. Below 24 the side stays 24 and spills out: 200 x 10 gives (200-24)/2 = 88 and (10-24)/2
  // = -7. The numeral font is an eighth of the side: 160/8 = 20, 300/8 = 37.5, 24/8 = 3.
  const Case cases[] = {
      {200, 160, {20, 0, 160, 160}, 20},   {160, 200, {0, 20, 160, 160}, 20},
      {300, 300, {0, 0, 300, 300}, 37.5F}, {201, 160, {20.5F, 0, 160, 160}, 20},
      {200, 10, {88, -7, 24, 24}, 3},      {120, 0, {48, -12, 24, 24}, 3},
  };
  for (const Case& c : cases) {
    ClockRun run;
    run.Then([&] {
      // UserResizeClient sets the client area directly; the asserts make sure the sizes under test
      // are the ones the layout saw.
      run.Window().UserResizeClient(c.clientWidth, c.clientHeight);
      ASSERT_EQ(run.Form().ClientWidth(), c.clientWidth);
      ASSERT_EQ(run.Form().ClientHeight(), c.clientHeight);
    });
    run.Run();
    const Box panel = BoxOf(*run.Form().Panel1);
    EXPECT_EQ(panel.x, c.panel.x) << c.clientWidth << "x" << c.clientHeight;
    EXPECT_EQ(panel.y, c.panel.y) << c.clientWidth << "x" << c.clientHeight;
    EXPECT_EQ(panel.width, c.panel.width);
    EXPECT_EQ(panel.height, c.panel.height);
    EXPECT_EQ(run.Form().Text1->Font().Size, c.fontSize);
    const Box dial = BoxOf(*run.Form().Circle1);
    EXPECT_EQ(dial.x, 0);
    EXPECT_EQ(dial.width, c.panel.width);
    EXPECT_EQ(dial.height, c.panel.height);
  }
}

}  // namespace

namespace {

TEST(ClockLayout, NumeralsAreSquaresAsWideAsTheMeasuredTwelve) {
  ClockRun run;
  run.Then([&] { run.Window().UserResizeClient(200, 160); });
  run.Run();
  const TForm1& form = run.Form();
  const float w = form.Text12->Width();
  ASSERT_GT(w, 0);
  // The numeral box's side is exactly the canvas's measured width of "12", with no rounding.
  EXPECT_EQ(w, run.Form().Canvas().TextWidth("12"));
  EXPECT_EQ(form.Text12->Height(), w);
  EXPECT_EQ(form.Text12->Text(), "12");
  EXPECT_EQ(form.Text1->Text(), "1");
}

// Each character half as wide as the font is high, so "12" measures one font size.
class HalfEmMeasurer : public ui::TextMeasurer {
 public:
  float TextWidth(std::string_view utf8, const ui::TFontSpec& font) override {
    // For "12" at size 20 this gives 20 * 0.5 * 2 = 20.
    return static_cast<float>(font.Size * 0.5 * static_cast<double>(utf8.size()));
  }
};

TEST(ClockLayout, NumeralsHandsAndHubAtAKnownTextWidth) {
  struct Case {
    int clientWidth, clientHeight;
    float numeral;              // side of each numeral's box: the width of "12"
    ui::TPointF twelve, three;  // top-left corners; 6 and 9 mirror 12 and 3
    float centre;               // of the face, in the panel
    float hands[3];             // lengths of the second, minute and hour hands
    float hub, hubLeft;
  };
  // At 200 x 160 the side is 160 and the numeral 20: 12 sits at (160-20)/2 = 70 and 3 at 160-20-2
  // = 138, with the centre at 80. The second hand is 80 - 20/2 - 2 = 68, the minute hand 0.8 of it
  // (54.4) and the hour hand 0.6 (40.8). The hub is a fifth, 13.6, at 80 - 6.8 = 73.2; at 120 x 60
  // the fifth, 4.85, is below 8, so the hub is 11.
  const Case cases[] = {
      {200, 160, 20, {70, 2}, {138, 70}, 80, {68, 54.4F, 40.8F}, 13.6F, 73.2F},
      {300,
       300,
       37.5F,
       {131.25F, 2},
       {260.5F, 131.25F},
       150,
       {129.25F, 103.4F, 77.55F},
       25.85F,
       137.075F},
      {120, 400, 15, {52.5F, 2}, {103, 52.5F}, 60, {50.5F, 40.4F, 30.3F}, 10.1F, 54.95F},
      // A fifth of the second hand is thinner than the hour hand: the hub keeps 11.
      {120, 60, 7.5F, {26.25F, 2}, {50.5F, 26.25F}, 30, {24.25F, 19.4F, 14.55F}, 11, 24.5F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight));
    ClockRun run;
    run.Platform().SetTextMeasurer(std::make_unique<HalfEmMeasurer>());
    run.Then([&] { run.Window().UserResizeClient(c.clientWidth, c.clientHeight); });
    run.Run();
    const TForm1& form = run.Form();
    EXPECT_EQ(form.Text12->Width(), c.numeral);
    EXPECT_EQ(form.Text12->Height(), c.numeral);
    EXPECT_EQ(form.Text12->Position(), c.twelve);
    EXPECT_EQ(form.Text3->Position(), c.three);
    EXPECT_EQ(form.Text6->Position(), (ui::TPointF{c.twelve.X, c.three.X}));
    EXPECT_EQ(form.Text9->Position(), (ui::TPointF{2, c.three.Y}));
    // Each hand pivots on the centre: its box's left edge, halfway down.
    const ui::TLine* lines[] = {form.Line1, form.Line2, form.Line3};
    // Each box top is the centre less half the hand's thickness, so a line running along its top
    // edge is centred on the pivot.
    const float halfThickness[] = {0.5F, 1.5F, 4};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(BoxOf(*lines[i]).x, c.centre) << i;
      EXPECT_EQ(BoxOf(*lines[i]).y, c.centre - halfThickness[i]) << i;
      EXPECT_EQ(BoxOf(*lines[i]).width, c.hands[i]) << i;
    }
    const Box hub = BoxOf(*form.Circle2);
    EXPECT_EQ(hub.width, c.hub);
    EXPECT_EQ(hub.x, c.hubLeft);
    EXPECT_EQ(hub.y, c.hubLeft);
  }
}

TEST(ClockLayout, HubIsNeverThinnerThanTheHourHand) {
  ClockRun run;
  run.Then([&] { run.Window().UserResizeClient(200, 10); });
  run.Run();
  const TForm1& form = run.Form();
  // At 200 x 10 the face is the 24 minimum, so the centre is 12 and the line tops are 12 less 0.5,
  // 1.5 and 4; the 11 hub is centred at 12 - 5.5 = 6.5.
  EXPECT_EQ(form.Line1->Position().X, 12);
  EXPECT_EQ(form.Line1->Position().Y, 11.5F);
  EXPECT_EQ(form.Line2->Position().Y, 10.5F);
  EXPECT_EQ(form.Line3->Position().Y, 8);
  const Box hub = BoxOf(*form.Circle2);
  EXPECT_EQ(hub.width, 11);
  EXPECT_EQ(hub.height, 11);
  EXPECT_EQ(hub.x, 6.5F);
  EXPECT_EQ(hub.y, 6.5F);
}

TEST(ClockLayout, HubSwitchesFromElevenToAFifthOfTheRadiusWhereThatReachesEight) {
  // Grow the face one unit at a time and watch the hub's side against h = Line1's width.
  ClockRun run;
  run.Then([&] {
    bool sawEleven = false, sawFifth = false;
    // The range of sides is wide enough that both the 11 and the fifth branch appear, which the
    // final check requires.
    for (int side = 60; side <= 140; ++side) {
      run.Window().UserResizeClient(side, side);
      const float h = run.Form().Line1->Width();
      const float fifth = static_cast<float>(h * 0.2);
      const float hub = run.Form().Circle2->Width();
      if (fifth < 8) {
        EXPECT_EQ(hub, 11) << side;
        sawEleven = true;
      } else {
        EXPECT_EQ(hub, fifth) << side;
        sawFifth = true;
      }
    }
    EXPECT_TRUE(sawEleven && sawFifth);
  });
  run.Run();
}

TEST(ClockLayout, ResizeKeepsTheHandsAngles) {
  ClockRun run;
  run.Platform().SetLocalTime(At(10, 10, 30));
  run.Then([&] { run.Window().UserResizeClient(500, 400); });
  run.Run();
  EXPECT_EQ(run.Form().Line1->RotationAngle(), 90);
  EXPECT_EQ(run.Form().Line2->RotationAngle(), -30);
  // At 10:10:30 the second hand stands at 30 * 6 - 90 = 90 and the minute hand at 10 * 6 - 90 =
  // -30; 200 is the centre of the 400-unit face.
  EXPECT_EQ(run.Form().Line1->Position().X, 200);
}

// --- Hands ----------------------------------------------------------------------------

TEST(ClockHands, AnglesForTheTimeOfDay) {
  struct Case {
    ui::TTimeOfDay time;
    float second, minute, hour;
  };
  // Seconds and minutes give units * 6 - 90 and ignore smaller units. The hour hand is hour * 30 +
  // minutes * 0.5 - 90, with hours above 12 less 12 and 12 itself kept, so 13:45 gives 30 + 22.5 -
  // 90 = -37.5.
  const Case cases[] = {
      {At(0, 0, 0), -90, -90, -90},
      {At(3, 0, 0), -90, -90, 0},
      {At(6, 0, 0), -90, -90, 90},
      {At(9, 0, 0), -90, -90, 180},
      {At(12, 0, 0), -90, -90, 270},  // hour 12 is not folded
      {At(12, 30, 15), 0, 90, 285},
      {At(12, 59, 0), -90, 264, 299.5F},
      {At(13, 0, 0), -90, -90, -60},
      {At(13, 45, 30), 90, 180, -37.5F},
      {At(2, 3, 0), -90, -72, std::nextafter(-28.5F, -90.0F)},  // the hour position is a float
      {At(23, 59, 59, 999), 264, 264, 269.5F},
  };
  for (const Case& c : cases) {
    ClockRun run;
    run.Platform().SetLocalTime(c.time);
    run.Run();
    const TForm1& form = run.Form();
    EXPECT_EQ(form.Line1->RotationAngle(), c.second) << c.time.Hour << ":" << c.time.Minute;
    EXPECT_EQ(form.Line2->RotationAngle(), c.minute) << c.time.Hour << ":" << c.time.Minute;
    EXPECT_EQ(form.Line3->RotationAngle(), c.hour) << c.time.Hour << ":" << c.time.Minute;
  }
}

TEST(ClockHands, TicksComeEvery500MillisecondsFromShowAndReadTheClockAfresh) {
  ClockRun run;
  run.Platform().SetLocalTime(At(23, 59, 59, 600));
  run.Then([&] {
    EXPECT_EQ(run.Form().Timer1->Interval(), 500U);
    EXPECT_TRUE(run.Form().Timer1->Enabled());
    run.ClearEvents();
    run.Platform().AdvanceTime(499);
    EXPECT_TRUE(run.Events().empty());
    // Still the start-up reading: 59 * 6 - 90 = 264.
    EXPECT_EQ(run.Form().Line1->RotationAngle(), 264);
    // The tick at 500 ms reads 00:00:00.100, past midnight, so the second and hour hands both go
    // to -90.
    run.Platform().AdvanceTime(1);
    EXPECT_EQ(run.Events(), (Events{"Timer1Timer"}));
    EXPECT_EQ(run.Form().Line1->RotationAngle(), -90);
    EXPECT_EQ(run.Form().Line3->RotationAngle(), -90);
    run.Platform().AdvanceTime(10'000);
    // 10 000 ms holds 20 more ticks, 21 counting the first.
    EXPECT_EQ(run.Events().size(), 21U);
    // A jump of the system clock shows at the next tick.
    run.Platform().SetLocalTime(At(6, 0, 0));
    // 6 * 30 - 90 = 90 for the hour hand at 6:00.
    run.Platform().AdvanceTime(500);
    EXPECT_EQ(run.Form().Line3->RotationAngle(), 90);
  });
  run.Run();
}

TEST(ClockHands, ATimeThatCannotBeReadKeepsTheHandsAndTheNextTickReadsAgain) {
  ClockRun run;
  run.Platform().SetLocalTime(At(10, 8, 30));
  run.Platform().SetLocalTimeFails(true);
  run.Then([&] {
    // Before any good reading the hands keep the angles of the form description.
    EXPECT_EQ(run.Form().Line1->RotationAngle(), 0);
    EXPECT_EQ(run.Form().Line3->RotationAngle(), 0);
    run.Platform().AdvanceTime(1000);
    EXPECT_EQ(run.Form().Line1->RotationAngle(), 0);
    EXPECT_TRUE(run.Form().Timer1->Enabled());
    run.Platform().SetLocalTimeFails(false);
    run.Platform().AdvanceTime(500);
    // The failing 1000 ms still moved the clock from 10:08:30 to 10:08:31, so this tick at
    // 10:08:31.5 gives 31 * 6 - 90 = 96 and 8 * 6 - 90 = -42.
    EXPECT_EQ(run.Form().Line1->RotationAngle(), 96);
    EXPECT_EQ(run.Form().Line2->RotationAngle(), -42);
    // A failure after good readings leaves the hands where they stood.
    run.Platform().SetLocalTimeFails(true);
    run.Platform().AdvanceTime(2000);
    EXPECT_EQ(run.Form().Line1->RotationAngle(), 96);
    run.Platform().SetLocalTimeFails(false);
    run.Platform().AdvanceTime(500);
    // 2000 failing ms plus 500 more brings the clock to 10:08:34: 34 * 6 - 90 = 114.
    EXPECT_EQ(run.Form().Line1->RotationAngle(), 114);
  });
  run.Run();
  // Failed readings are not reported as errors.
  EXPECT_TRUE(run.Platform().Errors().empty());
}

TEST(ClockHands, TickInTheSameSecondRepaintsNothingAndANewSecondOnlyTheSecondHand) {
  ClockRun run;
  run.Platform().SetLocalTime(At(10, 0, 0, 0));
  run.Then([&] {
    run.Window().PaintAll();
    // The tick at 10:00:00.500 stays in second 0, so nothing is marked dirty; the tick at 10:00:01
    // marks only the second hand's old and new areas.
    run.Platform().AdvanceTime(500);
    EXPECT_TRUE(run.Window().DirtyAreas().empty());
    const ui::TRectF before = run.Form().Line1->ClientArea();
    run.Platform().AdvanceTime(500);
    const ui::TRectF after = run.Form().Line1->ClientArea();
    ASSERT_FALSE(run.Window().DirtyAreas().empty());
    for (const ui::TRectF& area : run.Window().DirtyAreas())
      EXPECT_TRUE(area == before || area == after);
  });
  run.Run();
}

}  // namespace
