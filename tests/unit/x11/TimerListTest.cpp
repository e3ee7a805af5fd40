/*
 * Tests the X11 loop's TimerList, where Add takes an interval, a callback and the current time,
 * starts the timer at once, and returns an Id that Remove later takes. The same rules as the
 * generic list are checked: the earliest deadline wins, a late wake keeps the rhythm, a stall
 * gives one run and not a burst, and a callback may remove timers or add one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ui/x11/TimerList.h"

namespace ui::x11 {
namespace {

using namespace std::chrono_literals;

// The clock's epoch; all times are offsets from it.
const Clock::time_point kStart{};

TEST(TimerList, SleepsUntilTheEarliestDeadline) {
  TimerList timers;
  EXPECT_FALSE(timers.NextDeadline());
  timers.Add(
      500ms, [] {}, kStart);
  timers.Add(
      200ms, [] {}, kStart);
  EXPECT_EQ(timers.NextDeadline(), kStart + 200ms);
}

TEST(TimerList, RunsOnlyWhatIsDueAndKeepsTheRhythm) {
  TimerList timers;
  std::vector<std::string> ran;
  timers.Add(
      500ms, [&] { ran.push_back("slow"); }, kStart);
  timers.Add(
      200ms, [&] { ran.push_back("fast"); }, kStart);

  timers.RunDue(kStart + 199ms);
  EXPECT_TRUE(ran.empty());
  // Woken late, the next deadline still comes one interval after the missed one.
  timers.RunDue(kStart + 250ms);
  EXPECT_EQ(ran, std::vector<std::string>{"fast"});
  // Fast ran at 250 ms, but its next deadline is 200 + 200 = 400 ms.
  EXPECT_EQ(timers.NextDeadline(), kStart + 400ms);
}

TEST(TimerList, AfterAStallStartsAfreshInsteadOfFiringABurst) {
  TimerList timers;
  int ticks = 0;
  timers.Add(
      100ms, [&] { ++ticks; }, kStart);
  timers.RunDue(kStart + 1s);
  EXPECT_EQ(ticks, 1);
  // Ten missed 100 ms deadlines give one run, and the next deadline counts from 1 s.
  EXPECT_EQ(timers.NextDeadline(), kStart + 1s + 100ms);
}

// The clock's tick disables its timer, and so destroys it, from inside the tick.
TEST(TimerList, ACallbackMayRemoveItsOwnTimer) {
  TimerList timers;
  int ticks = 0;
  std::string captured = "state the callback owns";
  // Captured by reference, so the callback sees the Id that Add returns, not this 0.
  TimerList::Id id = 0;
  id = timers.Add(
      100ms,
      [&, captured] {
        timers.Remove(id);
        ++ticks;
        EXPECT_EQ(captured, "state the callback owns");  // still alive after Remove
      },
      kStart);
  timers.RunDue(kStart + 100ms);
  timers.RunDue(kStart + 300ms);
  EXPECT_EQ(ticks, 1);
  // No deadline remains after the callback removed the only timer.
  EXPECT_FALSE(timers.NextDeadline());
}

TEST(TimerList, ATimerRemovedByAnEarlierCallbackDoesNotRun) {
  TimerList timers;
  bool secondRan = false;
  TimerList::Id second = 0;
  timers.Add(
      100ms, [&] { timers.Remove(second); }, kStart);
  second = timers.Add(
      100ms, [&] { secondRan = true; }, kStart);
  timers.RunDue(kStart + 100ms);
  EXPECT_FALSE(secondRan);
}

TEST(TimerList, ATimerAddedByACallbackWaitsForItsOwnDeadline) {
  TimerList timers;
  int added = 0;
  TimerList::Id first = 0;
  first = timers.Add(
      100ms,
      [&] {
        timers.Remove(first);
        // The new timer is due at 200 ms, so the RunDue at 100 ms that added it does not run it.
        timers.Add(
            100ms, [&] { ++added; }, kStart + 100ms);
      },
      kStart);
  timers.RunDue(kStart + 100ms);
  EXPECT_EQ(added, 0);
  timers.RunDue(kStart + 200ms);
  EXPECT_EQ(added, 1);
}

}  // namespace
}  // namespace ui::x11
