#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

// Repeating timers kept by deadline on any std::chrono clock; the owner's loop runs those
// that are due and sleeps until the next deadline. Once made, a timer is started and stopped
// without allocating, however often.
template <typename Clock>
class TimerList {
 public:
  using Duration = typename Clock::duration;
  using TimePoint = typename Clock::time_point;

  // One timer of the list, stopped until started. Destroying it removes it, safely from inside
  // any callback, that of the timer itself included. It must not outlive its list.
  class Timer {
   public:
    Timer(TimerList& timers, std::function<void()> onTimer)
        : timers_(timers), id_(timers.Add(std::move(onTimer))) {}
    ~Timer() { timers_.Remove(id_); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // First due one interval after `now`; a running count is cancelled.
    void Start(Duration interval, TimePoint now) { timers_.Start(id_, interval, now); }
    void Stop() { timers_.Stop(id_); }

   private:
    TimerList& timers_;
    std::uint64_t id_;
  };

  TimerList() = default;
  TimerList(const TimerList&) = delete;
  TimerList& operator=(const TimerList&) = delete;

  std::optional<TimePoint> NextDeadline() const {
    std::optional<TimePoint> next;
    for (const Entry& e : entries_)
      if (e.running && (!next || e.deadline < *next)) next = e.deadline;
    return next;
  }

  // Calls every timer due at `now` once, in the order they were started; timers started or
  // stopped meanwhile wait for their own deadline.
  void RunDue(TimePoint now) {
    for (Entry& e : entries_) e.due = e.running && e.deadline <= now;
    // Looked up afresh each time, since a callback may make, start, stop or destroy any timer.
    for (auto e = std::ranges::find_if(entries_, &Entry::due); e != entries_.end();
         e = std::ranges::find_if(entries_, &Entry::due)) {
      e->due = false;
      // Keep the rhythm, but after a stall start afresh rather than fire a burst.
      e->deadline += e->interval;
      if (e->deadline <= now) e->deadline = now + e->interval;
      const auto onTimer = e->onTimer;
      (*onTimer)();
    }
  }

  // Timers made and not yet destroyed, running or not.
  std::size_t Size() const { return entries_.size(); }

 private:
  // Kept in the order the timers were last started, the order in which ties run.
  struct Entry {
    std::uint64_t id;
    // Shared so that a callback that destroys its own timer is not destroyed while it runs.
    std::shared_ptr<const std::function<void()>> onTimer;
    bool running = false;
    // Due in the RunDue under way and not yet run, started or stopped there.
    bool due = false;
    Duration interval{};
    TimePoint deadline{};
  };

  std::uint64_t Add(std::function<void()> onTimer) {
    const std::uint64_t id = nextId_++;
    entries_.push_back({id, std::make_shared<const std::function<void()>>(std::move(onTimer))});
    return id;
  }

  void Start(std::uint64_t id, Duration interval, TimePoint now) {
    // To the end by swaps, which allocate nothing.
    const auto found = Find(id);
    std::rotate(found, found + 1, entries_.end());
    Entry& e = entries_.back();
    e.running = true;
    e.due = false;
    e.interval = interval;
    e.deadline = now + interval;
  }

  void Stop(std::uint64_t id) {
    Entry& e = *Find(id);
    e.running = false;
    e.due = false;
  }

  auto Find(std::uint64_t id) { return std::ranges::find(entries_, id, &Entry::id); }

  void Remove(std::uint64_t id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }

  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
};

}  // namespace ui
