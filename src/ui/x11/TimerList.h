#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui::x11 {

// steady_clock is CLOCK_MONOTONIC here: deadlines do not move when the wall clock is set.
using Clock = std::chrono::steady_clock;

// Repeating timers kept by deadline; the event loop sleeps until the earliest one.
class TimerList {
 public:
  using Id = std::uint64_t;

  Id Add(Clock::duration interval, std::function<void()> onTimer, Clock::time_point now);
  // Safe from inside any callback, that of the timer itself included.
  void Remove(Id id);
  std::optional<Clock::time_point> NextDeadline() const;
  // Calls every timer due at `now` once; timers added meanwhile wait for their own deadline.
  void RunDue(Clock::time_point now);

 private:
  struct Entry {
    Id id;
    Clock::duration interval;
    Clock::time_point deadline;
    // Shared so that a callback that removes its own timer is not destroyed while it runs.
    std::shared_ptr<std::function<void()>> onTimer;
  };
  Entry* Find(Id id);

  std::vector<Entry> entries_;
  Id nextId_ = 1;
};

}  // namespace ui::x11
