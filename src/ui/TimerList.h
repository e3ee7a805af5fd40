#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/Platform.h"

namespace ui {

// Repeating timers kept by deadline on any std::chrono clock; the owner's loop runs those
// that are due and sleeps until the next deadline.
template <typename Clock>
class TimerList {
 public:
  using Duration = typename Clock::duration;
  using TimePoint = typename Clock::time_point;

  TimerList() = default;
  TimerList(const TimerList&) = delete;
  TimerList& operator=(const TimerList&) = delete;

  // First due one interval after `now`. Destroying the handle removes the timer, safely from
  // inside any callback, that of the timer itself included. It must not outlive this list.
  std::unique_ptr<PlatformTimer> Add(Duration interval, std::function<void()> onTimer,
                                     TimePoint now) {
    const std::uint64_t id = nextId_++;
    entries_.push_back({id, interval, now + interval,
                        std::make_shared<std::function<void()>>(std::move(onTimer))});
    return std::make_unique<Handle>(*this, id);
  }

  std::optional<TimePoint> NextDeadline() const {
    if (entries_.empty()) return std::nullopt;
    return std::ranges::min_element(entries_, {}, &Entry::deadline)->deadline;
  }

  // Calls every timer due at `now` once, in the order they were added; timers added
  // meanwhile wait for their own deadline.
  void RunDue(TimePoint now) {
    std::vector<std::uint64_t> due;
    for (const Entry& e : entries_)
      if (e.deadline <= now) due.push_back(e.id);
    for (const std::uint64_t id : due) {
      Entry* entry = Find(id);
      if (!entry) continue;  // an earlier callback removed it
      // Keep the rhythm, but after a stall start afresh rather than fire a burst.
      entry->deadline += entry->interval;
      if (entry->deadline <= now) entry->deadline = now + entry->interval;
      const auto onTimer = entry->onTimer;
      (*onTimer)();
    }
  }

  std::size_t Size() const { return entries_.size(); }

 private:
  class Handle final : public PlatformTimer {
   public:
    Handle(TimerList& timers, std::uint64_t id) : timers_(timers), id_(id) {}
    ~Handle() override { timers_.Remove(id_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

   private:
    TimerList& timers_;
    std::uint64_t id_;
  };

  struct Entry {
    std::uint64_t id;
    Duration interval;
    TimePoint deadline;
    // Shared so that a callback that removes its own timer is not destroyed while it runs.
    std::shared_ptr<std::function<void()>> onTimer;
  };

  void Remove(std::uint64_t id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }

  Entry* Find(std::uint64_t id) {
    const auto found = std::ranges::find(entries_, id, &Entry::id);
    return found == entries_.end() ? nullptr : &*found;
  }

  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
};

}  // namespace ui
