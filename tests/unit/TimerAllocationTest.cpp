// A program of its own: it counts every allocation through operator new, which it replaces.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

#include "ui/Application.h"
#include "ui/Timer.h"
#include "ui/TimerList.h"
#include "ui/headless/HeadlessPlatform.h"

namespace {

std::size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace ui {
namespace {

using namespace std::chrono_literals;

constexpr int kTicks = 100;

// The list the X11 loop keeps, with a second timer that each restart moves past.
TEST(TimerAllocation, ATimerRestartedInItsOwnCallbackAllocatesNothing) {
  using Clock = std::chrono::steady_clock;
  TimerList<Clock> timers;
  Clock::time_point now{};
  TimerList<Clock>::Timer other(timers, [] {});
  other.Start(1h, now);
  int ticks = 0;
  std::optional<TimerList<Clock>::Timer> timer;
  const std::size_t unmade = allocations;
  timer.emplace(timers, [&] {
    ++ticks;
    timer->Stop();
    timer->Start(500ms, now);
  });
  ASSERT_GT(allocations, unmade) << "making a timer allocates, and the count sees it";
  timer->Start(500ms, now);
  now += 500ms;
  timers.RunDue(now);

  const std::size_t before = allocations;
  for (int i = 0; i < kTicks; ++i) {
    now += 500ms;
    timers.RunDue(now);
  }
  const std::size_t during = allocations - before;
  EXPECT_EQ(during, 0U);
  EXPECT_EQ(ticks, 1 + kTicks);
  EXPECT_EQ(timers.NextDeadline(), now + 500ms);
}

// TTimer as the clock's tick drives it: disabled while it works, then enabled again.
TEST(TimerAllocation, ATickThatDisablesAndEnablesItsTTimerAllocatesNothing) {
  TApplication application;
  auto owned = std::make_unique<headless::HeadlessPlatform>();
  headless::HeadlessPlatform& platform = *owned;
  application.Initialize(std::move(owned));
  TTimer timer(nullptr, "Timer1", application);
  timer.SetEnabled(false);
  int ticks = 0;
  timer.OnTimer = [&](TComponent*) {
    ++ticks;
    timer.SetEnabled(false);
    timer.SetInterval(500);
    timer.SetEnabled(true);
  };
  timer.SetInterval(500);
  timer.SetEnabled(true);
  platform.AdvanceTime(500);

  const std::size_t before = allocations;
  platform.AdvanceTime(500 * kTicks);
  const std::size_t during = allocations - before;
  EXPECT_EQ(during, 0U);
  EXPECT_EQ(ticks, 1 + kTicks);
}

}  // namespace
}  // namespace ui
