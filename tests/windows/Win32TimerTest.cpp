#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ui/Application.h"
#include "ui/Platform.h"

// The Windows timers as the tick uses them: stopped and started again from their own callback.
namespace {

constexpr std::uint32_t kTickMs = 10;
// Long enough for many ticks, should a stopped timer still fire.
constexpr std::uint32_t kWatchMs = 300;

class Win32TimerTest : public ::testing::Test {
 protected:
  Win32TimerTest() {
    application.Initialize({.Name = "clock", .WindowClass = "Win32TimerTest", .Icon = {}});
  }

  ui::Platform& Platform() { return application.Platform(); }
  // Runs the loop until `kWatchMs` after the start, or until a callback quits it.
  void RunWatched() {
    const auto watch = Platform().CreateTimer([this] { Platform().Quit(); });
    watch->Start(kWatchMs);
    Platform().RunLoop();
  }

  ui::TApplication application;
  std::unique_ptr<ui::PlatformTimer> timer;
  int ticks = 0;
};

TEST_F(Win32TimerTest, ATimerStoppedAndStartedFromItsCallbackKeepsTicking) {
  timer = Platform().CreateTimer([this] {
    timer->Stop();
    if (++ticks < 3) timer->Start(kTickMs);
  });
  timer->Start(kTickMs);
  RunWatched();
  EXPECT_EQ(ticks, 3);
}

TEST_F(Win32TimerTest, ATimerStartedFromItsCallbackWithoutAStopKeepsTicking) {
  timer = Platform().CreateTimer([this] {
    if (++ticks < 3)
      timer->Start(kTickMs);
    else
      timer->Stop();
  });
  timer->Start(kTickMs);
  RunWatched();
  EXPECT_EQ(ticks, 3);
}

TEST_F(Win32TimerTest, ATimerStoppedFromItsCallbackFiresNoMore) {
  timer = Platform().CreateTimer([this] {
    ++ticks;
    timer->Stop();
  });
  timer->Start(kTickMs);
  RunWatched();
  EXPECT_EQ(ticks, 1);
}

TEST_F(Win32TimerTest, ATimerStartedAndStoppedAgainInItsCallbackFiresNoMore) {
  timer = Platform().CreateTimer([this] {
    ++ticks;
    timer->Stop();
    timer->Start(kTickMs);
    timer->Stop();
  });
  timer->Start(kTickMs);
  RunWatched();
  EXPECT_EQ(ticks, 1);
}

TEST_F(Win32TimerTest, ATimerDestroyedInItsCallbackAfterAStopFiresNoMore) {
  timer = Platform().CreateTimer([this] {
    ++ticks;
    timer->Stop();
    timer.reset();
  });
  timer->Start(kTickMs);
  RunWatched();
  EXPECT_EQ(ticks, 1);
}

}  // namespace
