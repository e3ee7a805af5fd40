/*
 * Drives the headless platform's windows and loop by hand and checks what they report through a
 * WindowEventRecorder, which notes each bounds change, state change, painted rectangle and close
 * request it receives. The window keeps an outer rectangle with a least size of 136 x 39 and a
 * frame 16 wide and 39 high around the client, and it reports only real changes. The platform also
 * keeps a virtual clock, a look and font family chosen by a Windows version, a queue of steps
 * played by RunLoop, and the messages given to ShowError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowEventRecorder.h"
#include "ui/headless/Desktop.h"
#include "ui/headless/HeadlessPlatform.h"

namespace {

using ui::TWindowRect;
using ui::TWindowState;
using ui::headless::HeadlessPlatform;
using ui::headless::HeadlessWindow;

// Members are built in declaration order: the recorder must exist before the native window that
// reports to it, and the native window before platform.Window() can return it. Destruction runs in
// reverse, so the window goes before its recorder.
struct OneWindow {
  HeadlessPlatform platform;
  WindowEventRecorder events;
  std::unique_ptr<ui::NativeWindow> native = platform.CreateNativeWindow(events);
  HeadlessWindow& window = platform.Window();
};

// The default 320 x 240 less the frame gives the 304 x 201 client, and the first placement is not
// reported as a change.
TEST(HeadlessWindow, StartsHiddenAtTheDefaultPlaceWithAFrameAroundTheClient) {
  OneWindow w;
  EXPECT_FALSE(w.window.Visible());
  EXPECT_EQ(w.window.Bounds(), (TWindowRect{26, 26, 320, 240}));
  EXPECT_EQ(w.native->ClientSize(), (ui::TSizeF{304, 201}));
  EXPECT_TRUE(w.events.bounds.empty());
}

TEST(HeadlessWindow, SizesBelowTheMinimumAreRaisedAndTheRealSizeIsReported) {
  struct Case {
    TWindowRect asked;
    TWindowRect got;
  };
  // Each size is raised on its own to 136 or 39, negative ones too, while the position is kept,
  // even when negative.
  const Case cases[] = {
      {{5, 6, 50, 10}, {5, 6, 136, 39}},
      {{5, 6, 136, 39}, {5, 6, 136, 39}},
      {{5, 6, 135, 400}, {5, 6, 136, 400}},
      {{5, 6, -20, 38}, {5, 6, 136, 39}},
      {{-100, -50, 640, 480}, {-100, -50, 640, 480}},
  };
  for (const Case& c : cases) {
    OneWindow w;
    w.native->SetBounds(c.asked);
    EXPECT_EQ(w.events.bounds, std::vector<TWindowRect>{c.got});
    EXPECT_EQ(w.window.Bounds(), c.got);
  }
}

// 200 x 160 plus the frame is 216 x 199; 10 x 0 becomes 26 x 39, whose width is raised to 136, so
// the client reads 120 x 0.
TEST(HeadlessWindow, ClientSizeAddsTheFrameAndKeepsThePosition) {
  OneWindow w;
  w.native->SetClientSize(200, 160);
  w.native->SetClientSize(10, 0);
  EXPECT_EQ(w.events.bounds, (std::vector<TWindowRect>{{26, 26, 216, 199}, {26, 26, 136, 39}}));
  EXPECT_EQ(w.native->ClientSize(), (ui::TSizeF{120, 0}));
}

// Each call asks for the rectangle or state the window already has, so the recorder gets no
// reports at all.
TEST(HeadlessWindow, NothingIsReportedWhenNothingChanges) {
  OneWindow w;
  w.native->SetBounds(w.window.Bounds());
  w.native->SetClientSize(304, 201);
  w.window.UserMove(26, 26);
  w.window.UserRestore();
  EXPECT_TRUE(w.events.bounds.empty());
  EXPECT_TRUE(w.events.states.empty());
}

// The handler calls SetBounds while its own report is running; the square size is reported after
// the first, so the recorder's last entry is the size that holds.
TEST(HeadlessWindow, AHandlerMayResizeFromInsideTheReportAndTheLatestSizeIsReportedLast) {
  HeadlessPlatform platform;
  struct Squaring : WindowEventRecorder {
    ui::NativeWindow* window = nullptr;
    void BoundsChanged(const TWindowRect& outer) noexcept override {
      WindowEventRecorder::BoundsChanged(outer);
      if (outer.Width != outer.Height)
        window->SetBounds({outer.Left, outer.Top, outer.Width, outer.Width});
    }
  } events;
  auto native = platform.CreateNativeWindow(events);
  events.window = native.get();
  native->SetBounds({0, 0, 300, 200});
  EXPECT_EQ(events.bounds, (std::vector<TWindowRect>{{0, 0, 300, 200}, {0, 0, 300, 300}}));
}

TEST(HeadlessWindow, MinimiseMaximiseAndRestoreReportStateThenBounds) {
  OneWindow w;
  w.window.UserMove(100, 80);
  w.window.UserMinimize();
  // A minimised window has no client area.
  EXPECT_EQ(w.native->ClientSize(), (ui::TSizeF{0, 0}));
  w.window.UserRestore();
  w.window.UserMaximize();
  // Maximised, the bounds are -8, -8, 1936, 1096; less the 16 x 39 frame that leaves a 1920 x 1057
  // client.
  EXPECT_EQ(w.native->ClientSize(), (ui::TSizeF{1920, 1057}));
  w.window.UserRestore();
  EXPECT_EQ(w.events.states,
            (std::vector<TWindowState>{TWindowState::wsMinimized, TWindowState::wsNormal,
                                       TWindowState::wsMaximized, TWindowState::wsNormal}));
  // Three bounds reports for four state changes: restoring from minimised reports no bounds, since
  // the minimised window was already reported at the normal rectangle.
  const TWindowRect normal{100, 80, 320, 240};
  // Minimised, the window is reported at the rectangle it gets back, as on Windows.
  EXPECT_EQ(w.events.bounds, (std::vector<TWindowRect>{normal, {-8, -8, 1936, 1096}, normal}));
}

TEST(HeadlessWindow, BoundsSetWhileMinimisedApplyOnRestore) {
  OneWindow w;
  w.window.UserMinimize();
  // The request only replaces the kept normal rectangle; the window stays at kMinimizedBounds
  // until it is restored.
  w.native->SetBounds({10, 20, 300, 200});
  EXPECT_EQ(w.window.Bounds(), ui::headless::kMinimizedBounds);
  w.window.UserRestore();
  EXPECT_EQ(w.events.bounds.back(), (TWindowRect{10, 20, 300, 200}));
}

TEST(HeadlessWindow, ShowRestoresAndMakesTheWholeClientDue) {
  OneWindow w;
  w.native->Show();
  EXPECT_TRUE(w.window.Visible());
  w.window.PaintDirty();
  EXPECT_EQ(w.events.painted.size(), 1U);
  // The bottom-right pixel of the 304 x 201 client was painted, so Show made the whole client due.
  EXPECT_EQ(w.window.Pixel(303, 200), 0xFF112233U);
  w.window.PaintDirty();
  EXPECT_EQ(w.events.painted.size(), 1U) << "nothing was due";
}

TEST(HeadlessWindow, InvalidatedAreasAreKeptAndOnlyTheyArePainted) {
  HeadlessPlatform platform;
  WindowEventRecorder painter;
  auto native = platform.CreateNativeWindow(painter);
  HeadlessWindow& window = platform.Window();
  window.PaintAll();
  painter.painted.clear();
  native->Invalidate({10.5F, 10, 20, 20});
  native->Invalidate({30, 5, 40, 12.2F});
  // Its right edge equals its left, so it has no width and is not kept.
  native->Invalidate({50, 50, 50, 60});  // empty
  EXPECT_EQ(window.DirtyAreas(),
            (std::vector<ui::TRectF>{{10.5F, 10, 20, 20}, {30, 5, 40, 12.2F}}));
  // Only the bounding pixels of what was invalidated reach the canvas.
  window.PaintDirty();
  // The union 10.5..40 by 5..20 is widened to whole pixels, which moves only the left edge to 10.
  EXPECT_EQ(painter.painted, (std::vector<ui::TRectF>{{10, 5, 40, 20}}));
  EXPECT_TRUE(window.DirtyAreas().empty());
}

TEST(HeadlessWindow, PaintingKeepsWhatLiesOutsideTheDirtyArea) {
  HeadlessPlatform platform;
  struct TwoColours : WindowEventRecorder {
    ui::TAlphaColor color = 0xFF0000FF;
    // Fills far beyond the dirty area on purpose, to show that only the dirty pixels are kept.
    void Paint(ui::Canvas& canvas, const ui::TRectF&, const ui::TPaintSpan&) noexcept override {
      canvas.FillRect({0, 0, 1000, 1000}, color);
    }
  } events;
  auto native = platform.CreateNativeWindow(events);
  HeadlessWindow& window = platform.Window();
  window.PaintAll();
  events.color = 0xFF00FF00;
  native->Invalidate({10, 10, 20, 20});
  window.PaintDirty();
  EXPECT_EQ(window.Pixel(15, 15), 0xFF00FF00U);
  // Pixel 25 lies right of the invalidated 10..20 and keeps the first colour.
  EXPECT_EQ(window.Pixel(25, 15), 0xFF0000FFU);
}

TEST(HeadlessWindow, CloseIsARequestToTheForm) {
  OneWindow w;
  w.window.UserClose();
  EXPECT_EQ(w.events.closeRequests, 1);
  EXPECT_EQ(&w.platform.Window(), &w.window) << "the window stays until its owner destroys it";
  // Destroying the native window is what removes it from the platform.
  w.native.reset();
  EXPECT_TRUE(w.platform.Windows().empty());
}

TEST(HeadlessPlatform, LocalTimeRunsOnWithVirtualTimeAndWrapsAtMidnight) {
  HeadlessPlatform platform;
  // Time advanced before SetLocalTime is not added to the time set.
  platform.AdvanceTime(5000);
  platform.SetLocalTime({23, 59, 58, 500});
  // 23:59:58.500 plus 1499 ms is 23:59:59.999; one more millisecond wraps to midnight.
  platform.AdvanceTime(1499);
  const ui::TTimeOfDay before = platform.LocalTime();
  platform.AdvanceTime(1);
  const ui::TTimeOfDay after = platform.LocalTime();
  EXPECT_EQ((std::vector<int>{before.Hour, before.Minute, before.Second, before.Millisecond}),
            (std::vector<int>{23, 59, 59, 999}));
  EXPECT_EQ((std::vector<int>{after.Hour, after.Minute, after.Second, after.Millisecond}),
            (std::vector<int>{0, 0, 0, 0}));
}

TEST(HeadlessPlatform, WindowsVersionChoosesLookAndFont) {
  HeadlessPlatform platform;
  EXPECT_EQ(platform.Look(), ui::TLook::win8style);
  const std::string desktopFamily = platform.DefaultFontFamily();
  EXPECT_FALSE(desktopFamily.empty());
  // Without a version the family comes from the desktop's fonts.
  EXPECT_NE(desktopFamily, "sans-serif") << "a real family, not the generic name";
  platform.SetWindowsVersion(ui::TWindowsVersion{6, 1});
  EXPECT_EQ(platform.Look(), ui::TLook::win7style);
  EXPECT_EQ(platform.DefaultFontFamily(), "Segoe UI");
  platform.SetWindowsVersion(ui::TWindowsVersion{5, 1});
  EXPECT_EQ(platform.DefaultFontFamily(), "Tahoma");
  platform.SetWindowsVersion(std::nullopt);
  EXPECT_EQ(platform.Look(), ui::TLook::win8style);
  EXPECT_EQ(platform.DefaultFontFamily(), desktopFamily);
}

TEST(HeadlessPlatform, RunLoopPlaysTheStepsThenAsksEveryWindowToClose) {
  HeadlessPlatform platform;
  WindowEventRecorder first, second;
  auto a = platform.CreateNativeWindow(first);
  auto b = platform.CreateNativeWindow(second);
  std::vector<int> order;
  // A step queued from inside a step runs after the steps already queued, giving 1, 2, 3.
  platform.QueueStep([&] {
    order.push_back(1);
    platform.QueueStep([&] { order.push_back(3); });
  });
  platform.QueueStep([&] { order.push_back(2); });
  platform.RunLoop();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  // Once the queue is empty the loop asks each window once to close.
  EXPECT_EQ(first.closeRequests, 1);
  EXPECT_EQ(second.closeRequests, 1);
}

TEST(HeadlessPlatform, QuitEndsTheLoopAfterTheCurrentStep) {
  HeadlessPlatform platform;
  WindowEventRecorder events;
  auto window = platform.CreateNativeWindow(events);
  bool later = false;
  // Quit stops the loop before the next step and before the closing requests at its end.
  platform.QueueStep([&] { platform.Quit(); });
  platform.QueueStep([&] { later = true; });
  platform.RunLoop();
  EXPECT_FALSE(later);
  EXPECT_EQ(events.closeRequests, 0);
  platform.RunLoop();
  EXPECT_TRUE(later) << "the next run goes on with the script";
}

TEST(HeadlessPlatform, ClosingAWindowThatDestroysAnotherEndsTheSessionCleanly) {
  HeadlessPlatform platform;
  std::unique_ptr<ui::NativeWindow> second;
  struct ClosesAll : WindowEventRecorder {
    std::unique_ptr<ui::NativeWindow>* others = nullptr;
    void CloseRequested() noexcept override {
      WindowEventRecorder::CloseRequested();
      // The second window is destroyed while the loop is still asking windows to close, so it is
      // never asked and one window remains.
      others->reset();
    }
  } first;
  first.others = &second;
  WindowEventRecorder secondEvents;
  auto a = platform.CreateNativeWindow(first);
  second = platform.CreateNativeWindow(secondEvents);
  platform.RunLoop();
  EXPECT_EQ(first.closeRequests, 1);
  EXPECT_EQ(secondEvents.closeRequests, 0);
  EXPECT_EQ(platform.Windows().size(), 1U);
}

TEST(HeadlessPlatform, ShowErrorKeepsTheMessages) {
  HeadlessPlatform platform;
  platform.ShowError("first");
  platform.ShowError("second");
  EXPECT_EQ(platform.Errors(), (std::vector<std::string>{"first", "second"}));
}

}  // namespace
