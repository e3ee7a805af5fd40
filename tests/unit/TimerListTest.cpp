/*
 * Tests of how TimerList<Clock> orders, runs and reschedules its timers, and of how headless
 * VirtualTimers fire PlatformTimer callbacks on a virtual clock. A TimerList timer is made
 * stopped, is given an interval and a start time by Start, and runs only when RunDue is called
 * with a time at or past its deadline; NextDeadline reports the earliest pending one. Several
 * tests stop, restart or destroy a timer from inside a callback that RunDue or Advance is running,
 * and then check what runs next. Every time is passed in explicitly or advanced virtually, so no
 * test waits on the real clock.
 */
#include "ui/TimerList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/headless/VirtualTimers.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Timer = TimerList<Clock>::Timer;
using headless::VirtualTimers;

// The clock's epoch; every time below is an offset from it, so results do not depend on when the
// test runs.
const Clock::time_point kStart{};

TEST(TimerList, SleepsUntilTheEarliestDeadline) {
  TimerList<Clock> timers;
  EXPECT_FALSE(timers.NextDeadline());
  Timer slow(timers, [] {});
  Timer fast(timers, [] {});
  EXPECT_FALSE(timers.NextDeadline()) << "a timer is made stopped";
  slow.Start(500ms, kStart);
  fast.Start(200ms, kStart);
  EXPECT_EQ(timers.NextDeadline(), kStart + 200ms);
  fast.Stop();
  EXPECT_EQ(timers.NextDeadline(), kStart + 500ms) << "a stopped timer is not waited for";
}

// Fast is due at 200 ms, so nothing runs at 199 ms; at 250 ms only fast runs, and its next
// deadline is 200 + 200 = 400 ms, not 250 + 200 = 450 ms.
TEST(TimerList, RunsOnlyWhatIsDueAndKeepsTheRhythm) {
  TimerList<Clock> timers;
  std::vector<std::string> ran;
  Timer slow(timers, [&] { ran.push_back("slow"); });
  Timer fast(timers, [&] { ran.push_back("fast"); });
  slow.Start(500ms, kStart);
  fast.Start(200ms, kStart);

  timers.RunDue(kStart + 199ms);
  EXPECT_TRUE(ran.empty());
  // Woken late, the next deadline still comes one interval after the missed one.
  timers.RunDue(kStart + 250ms);
  EXPECT_EQ(ran, std::vector<std::string>{"fast"});
  EXPECT_EQ(timers.NextDeadline(), kStart + 400ms);
}

// With a 100 ms interval, waking at 1 s has missed ten deadlines, yet the callback runs once and
// the next deadline counts from 1 s.
TEST(TimerList, AfterAStallStartsAfreshInsteadOfFiringABurst) {
  TimerList<Clock> timers;
  int ticks = 0;
  Timer timer(timers, [&] { ++ticks; });
  timer.Start(100ms, kStart);
  timers.RunDue(kStart + 1s);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timers.NextDeadline(), kStart + 1s + 100ms);
}

// A restart takes the timer's place in the order from its old start to its new one.
TEST(TimerList, TiesRunInTheOrderTheTimersWereLastStarted) {
  TimerList<Clock> timers;
  std::vector<std::string> ran;
  Timer a(timers, [&] { ran.push_back("a"); });
  Timer b(timers, [&] { ran.push_back("b"); });
  // a is started first, then b, then a again, so at 100 ms, when both are due, b runs before a.
  a.Start(100ms, kStart);
  b.Start(100ms, kStart);
  a.Start(100ms, kStart);
  timers.RunDue(kStart + 100ms);
  EXPECT_EQ(ran, (std::vector<std::string>{"b", "a"}));
}

// The clock's tick disables its timer from inside the tick; a component may destroy it there.
TEST(TimerList, ACallbackMayRemoveItsOwnTimer) {
  TimerList<Clock> timers;
  int ticks = 0;
  std::string captured = "state the callback owns";
  std::optional<Timer> timer;
  // The lambda holds its own copy of captured, and timer.reset() destroys the Timer that owns the
  // lambda while the lambda is still running.
  timer.emplace(timers, [&, captured] {
    timer.reset();
    ++ticks;
    EXPECT_EQ(captured, "state the callback owns");  // still alive after the removal
  });
  timer->Start(100ms, kStart);
  timers.RunDue(kStart + 100ms);
  // A second RunDue past the next deadline shows the removed timer does not fire again.
  timers.RunDue(kStart + 300ms);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timers.NextDeadline());
  // Size 0 shows the destroyed timer's entry is gone from the list, not merely skipped.
  EXPECT_EQ(timers.Size(), 0U);
}

TEST(TimerList, ATimerRemovedByAnEarlierCallbackDoesNotRun) {
  TimerList<Clock> timers;
  bool secondRan = false;
  std::optional<Timer> second;
  // Both are due at 100 ms; first was started first, so it runs first and destroys second before
  // second's turn.
  Timer first(timers, [&] { second.reset(); });
  second.emplace(timers, [&] { secondRan = true; });
  first.Start(100ms, kStart);
  second->Start(100ms, kStart);
  timers.RunDue(kStart + 100ms);
  EXPECT_FALSE(secondRan);
}

// Due together with the first, the second is stopped or started anew by the first's callback,
// which runs once.
TEST(TimerList, ATimerStoppedOrRestartedByAnEarlierCallbackKeepsToItsNewCount) {
  struct Case {
    const char* name;
    std::function<void(Timer&)> byFirst;
    // How many times second runs in the RunDue at 200 ms.
    int ranAt200;
  };
  const Case cases[] = {
      {"stopped", [](Timer& t) { t.Stop(); }, 0},
      {"restarted", [](Timer& t) { t.Start(100ms, kStart + 100ms); }, 1},
      {"stopped and started",
       [](Timer& t) {
         t.Stop();
         t.Start(100ms, kStart + 100ms);
       },
       1},
  };
  for (const Case& c : cases) {
    TimerList<Clock> timers;
    int secondRan = 0;
    std::optional<Timer> second;
    Timer first(timers, [&] {
      // First stops itself so that only second can run at 200 ms.
      first.Stop();
      c.byFirst(*second);
    });
    second.emplace(timers, [&] { ++secondRan; });
    first.Start(100ms, kStart);
    second->Start(100ms, kStart);
    timers.RunDue(kStart + 100ms);
    // In every case second's deadline at 100 ms is dropped, even when it is restarted in that same
    // RunDue.
    EXPECT_EQ(secondRan, 0) << c.name;
    timers.RunDue(kStart + 200ms);
    EXPECT_EQ(secondRan, c.ranAt200) << c.name;
  }
}

TEST(TimerList, ATimerAddedByACallbackWaitsForItsOwnDeadline) {
  TimerList<Clock> timers;
  int added = 0;
  std::optional<Timer> first;
  std::optional<Timer> later;
  first.emplace(timers, [&] {
    first.reset();
    later.emplace(timers, [&] { ++added; });
    // The new timer is due at 100 + 100 = 200 ms, so the RunDue that created it at 100 ms leaves
    // it alone.
    later->Start(100ms, kStart + 100ms);
  });
  first->Start(100ms, kStart);
  timers.RunDue(kStart + 100ms);
  EXPECT_EQ(added, 0);
  timers.RunDue(kStart + 200ms);
  EXPECT_EQ(added, 1);
}

TEST(VirtualTimers, FireInDueOrderAtTheirDueTimes) {
  VirtualTimers timers;
  std::vector<std::string> fired;
  // Each callback records its name followed by the virtual time it fired at.
  auto note = [&](const char* name) {
    return [&fired, &timers, name] { fired.push_back(name + std::to_string(timers.Now())); };
  };
  auto a = timers.Create(note("a"));
  auto b = timers.Create(note("b"));
  auto c = timers.Create(note("c"));
  a->Start(300);
  b->Start(200);
  c->Start(600);
  timers.Advance(599);
  // Up to 599: b fires at 200 and 400, and a at 300; a's 600, b's 600 and c's 600 are not yet
  // reached.
  EXPECT_EQ(fired, (std::vector<std::string>{"b200", "a300", "b400"}));
  fired.clear();
  timers.Advance(1);
  // All three are due at 600 and fire in the order they were started: a, b, c.
  EXPECT_EQ(fired, (std::vector<std::string>{"a600", "b600", "c600"})) << "ties go in start order";
}

TEST(VirtualTimers, DestroyingTheTimerInsideItsOwnCallbackStopsIt) {
  VirtualTimers timers;
  std::unique_ptr<PlatformTimer> timer;
  int calls = 0;
  std::string captured = "kept alive by the callback";
  timer = timers.Create([&, captured] {
    ++calls;
    // Destroys the timer from inside its own callback; Advance(5000) then fires nothing more.
    timer.reset();
    EXPECT_EQ(captured, "kept alive by the callback");
  });
  timer->Start(500);
  timers.Advance(5000);
  EXPECT_EQ(calls, 1);
  // Count 0 shows the destroyed timer has left VirtualTimers.
  EXPECT_EQ(timers.Count(), 0U);
}

TEST(VirtualTimers, RestartingInsideTheCallbackCountsFromThatMoment) {
  VirtualTimers timers;
  std::unique_ptr<PlatformTimer> timer;
  std::vector<std::uint64_t> at;
  timer = timers.Create([&] {
    at.push_back(timers.Now());
    // Each restart counts 500 from the moment it is made: 300, then 300 + 500 = 800, then 1300.
    timer->Start(500);
  });
  timer->Start(300);
  timers.Advance(1300);
  EXPECT_EQ(at, (std::vector<std::uint64_t>{300, 800, 1300}));
}

// Started every 300 ms at 0; what the callback does to its own timer, and when it fires.
TEST(VirtualTimers, ACallbackMayStopOrRestartItsOwnTimer) {
  struct Case {
    const char* name;
    std::function<void(PlatformTimer&)> inCallback;
    // Virtual times at which the callback ran within Advance(1300).
    std::vector<std::uint64_t> firesAt;
  };
  const Case cases[] = {
      {"nothing", [](PlatformTimer&) {}, {300, 600, 900, 1200}},
      {"stops it", [](PlatformTimer& t) { t.Stop(); }, {300}},
      // As the clock's tick does it: disabled while it works, then enabled again.
      {"stops and starts it",
       [](PlatformTimer& t) {
         t.Stop();
         t.Start(500);
       },
       {300, 800, 1300}},
  };
  for (const Case& c : cases) {
    VirtualTimers timers;
    std::unique_ptr<PlatformTimer> timer;
    std::vector<std::uint64_t> at;
    timer = timers.Create([&] {
      at.push_back(timers.Now());
      c.inCallback(*timer);
    });
    timer->Start(300);
    timers.Advance(1300);
    EXPECT_EQ(at, c.firesAt) << c.name;
    // Even in the "stops it" case, Count stays 1.
    EXPECT_EQ(timers.Count(), 1U) << c.name << ": a stopped timer is kept until destroyed";
  }
}

// From outside any callback: what is done to a timer from 0 on, and when it fires up to 1000.
TEST(VirtualTimers, EachStartCountsAfreshAndAStoppedTimerWaitsForOne) {
  struct Case {
    const char* name;
    std::function<void(PlatformTimer&, VirtualTimers&)> steps;
    std::vector<std::uint64_t> firesAt;
  };
  const Case cases[] = {
      {"made but never started", [](PlatformTimer&, VirtualTimers&) {}, {}},
      {"stopped before it is due",
       [](PlatformTimer& t, VirtualTimers& v) {
         t.Start(300);
         v.Advance(200);
         t.Stop();
       },
       {}},
      {"started again while running",
       [](PlatformTimer& t, VirtualTimers& v) {
         t.Start(300);
         v.Advance(200);
         // Restarted at 200, it is next due at 500 and then every 300, so it fires at 500 and 800
         // within 1000.
         t.Start(300);
       },
       {500, 800}},
      {"started again after a stop",
       [](PlatformTimer& t, VirtualTimers& v) {
         t.Start(300);
         v.Advance(200);
         t.Stop();
         v.Advance(200);
         // Stopped at 200 and started again at 400, it fires at 700 and 1000; the 1000 counts
         // because Advance reaches 1000 exactly.
         t.Start(300);
       },
       {700, 1000}},
  };
  for (const Case& c : cases) {
    VirtualTimers timers;
    std::vector<std::uint64_t> at;
    const auto timer = timers.Create([&] { at.push_back(timers.Now()); });
    c.steps(*timer, timers);
    // Advances from wherever the steps left the clock to exactly 1000.
    timers.Advance(1000 - timers.Now());
    EXPECT_EQ(at, c.firesAt) << c.name;
  }
}

TEST(VirtualTimers, DestroyedTimersDoNotFire) {
  VirtualTimers timers;
  int calls = 0;
  auto timer = timers.Create([&] { ++calls; });
  timer->Start(100);
  // The timer is destroyed while still running and before it is due.
  timer.reset();
  timers.Advance(1000);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace ui
