#include "ui/TimerList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/headless/VirtualTimers.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using headless::VirtualTimers;

const Clock::time_point kStart{};

TEST(TimerList, SleepsUntilTheEarliestDeadline) {
  TimerList<Clock> timers;
  EXPECT_FALSE(timers.NextDeadline());
  auto slow = timers.Add(
      500ms, [] {}, kStart);
  auto fast = timers.Add(
      200ms, [] {}, kStart);
  EXPECT_EQ(timers.NextDeadline(), kStart + 200ms);
}

TEST(TimerList, RunsOnlyWhatIsDueAndKeepsTheRhythm) {
  TimerList<Clock> timers;
  std::vector<std::string> ran;
  auto slow = timers.Add(
      500ms, [&] { ran.push_back("slow"); }, kStart);
  auto fast = timers.Add(
      200ms, [&] { ran.push_back("fast"); }, kStart);

  timers.RunDue(kStart + 199ms);
  EXPECT_TRUE(ran.empty());
  // Woken late, the next deadline still comes one interval after the missed one.
  timers.RunDue(kStart + 250ms);
  EXPECT_EQ(ran, std::vector<std::string>{"fast"});
  EXPECT_EQ(timers.NextDeadline(), kStart + 400ms);
}

TEST(TimerList, AfterAStallStartsAfreshInsteadOfFiringABurst) {
  TimerList<Clock> timers;
  int ticks = 0;
  auto timer = timers.Add(
      100ms, [&] { ++ticks; }, kStart);
  timers.RunDue(kStart + 1s);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timers.NextDeadline(), kStart + 1s + 100ms);
}

// The clock's tick disables its timer, and so destroys it, from inside the tick.
TEST(TimerList, ACallbackMayRemoveItsOwnTimer) {
  TimerList<Clock> timers;
  int ticks = 0;
  std::string captured = "state the callback owns";
  std::unique_ptr<PlatformTimer> timer;
  timer = timers.Add(
      100ms,
      [&, captured] {
        timer.reset();
        ++ticks;
        EXPECT_EQ(captured, "state the callback owns");  // still alive after the removal
      },
      kStart);
  timers.RunDue(kStart + 100ms);
  timers.RunDue(kStart + 300ms);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timers.NextDeadline());
}

TEST(TimerList, ATimerRemovedByAnEarlierCallbackDoesNotRun) {
  TimerList<Clock> timers;
  bool secondRan = false;
  std::unique_ptr<PlatformTimer> second;
  auto first = timers.Add(
      100ms, [&] { second.reset(); }, kStart);
  second = timers.Add(
      100ms, [&] { secondRan = true; }, kStart);
  timers.RunDue(kStart + 100ms);
  EXPECT_FALSE(secondRan);
}

TEST(TimerList, ATimerAddedByACallbackWaitsForItsOwnDeadline) {
  TimerList<Clock> timers;
  int added = 0;
  std::unique_ptr<PlatformTimer> first;
  std::unique_ptr<PlatformTimer> later;
  first = timers.Add(
      100ms,
      [&] {
        first.reset();
        later = timers.Add(
            100ms, [&] { ++added; }, kStart + 100ms);
      },
      kStart);
  timers.RunDue(kStart + 100ms);
  EXPECT_EQ(added, 0);
  timers.RunDue(kStart + 200ms);
  EXPECT_EQ(added, 1);
}

TEST(VirtualTimers, FireInDueOrderAtTheirDueTimes) {
  VirtualTimers timers;
  std::vector<std::string> fired;
  auto note = [&](const char* name) {
    return [&fired, &timers, name] { fired.push_back(name + std::to_string(timers.Now())); };
  };
  auto a = timers.Start(300, note("a"));
  auto b = timers.Start(200, note("b"));
  auto c = timers.Start(600, note("c"));
  timers.Advance(599);
  EXPECT_EQ(fired, (std::vector<std::string>{"b200", "a300", "b400"}));
  fired.clear();
  timers.Advance(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"a600", "b600", "c600"})) << "ties go in start order";
}

TEST(VirtualTimers, DestroyingTheTimerInsideItsOwnCallbackStopsIt) {
  VirtualTimers timers;
  std::unique_ptr<PlatformTimer> timer;
  int calls = 0;
  std::string captured = "kept alive by the callback";
  timer = timers.Start(500, [&, captured] {
    ++calls;
    timer.reset();
    EXPECT_EQ(captured, "kept alive by the callback");
  });
  timers.Advance(5000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(timers.RunningCount(), 0U);
}

TEST(VirtualTimers, RestartingInsideTheCallbackCountsFromThatMoment) {
  VirtualTimers timers;
  std::unique_ptr<PlatformTimer> timer;
  std::vector<std::uint64_t> at;
  std::function<void()> tick = [&] {
    at.push_back(timers.Now());
    timer = timers.Start(500, tick);
  };
  timer = timers.Start(300, tick);
  timers.Advance(1300);
  EXPECT_EQ(at, (std::vector<std::uint64_t>{300, 800, 1300}));
}

TEST(VirtualTimers, DestroyedTimersDoNotFire) {
  VirtualTimers timers;
  int calls = 0;
  auto timer = timers.Start(100, [&] { ++calls; });
  timer.reset();
  timers.Advance(1000);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace ui
