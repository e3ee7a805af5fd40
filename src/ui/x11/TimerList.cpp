/*
 * Keeps repeating timers in an unsorted vector looked up by id; NextDeadline scans for the
 * smallest deadline.
 */
#include "ui/x11/TimerList.h"

#include <algorithm>

namespace ui::x11 {

TimerList::Id TimerList::Add(Clock::duration interval, std::function<void()> onTimer,
                             Clock::time_point now) {
  const Id id = nextId_++;
  entries_.push_back(
      {id, interval, now + interval, std::make_shared<std::function<void()>>(std::move(onTimer))});
  return id;
}

void TimerList::Remove(Id id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

std::optional<Clock::time_point> TimerList::NextDeadline() const {
  if (entries_.empty()) return std::nullopt;
  return std::min_element(entries_.begin(), entries_.end(),
                          [](const Entry& a, const Entry& b) { return a.deadline < b.deadline; })
      ->deadline;
}

TimerList::Entry* TimerList::Find(Id id) {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  return found == entries_.end() ? nullptr : &*found;
}

void TimerList::RunDue(Clock::time_point now) {
  // Ids are gathered first, so timers added by a callback do not run in this pass. Each entry is
  // found afresh after every callback, since a callback may reallocate the vector.
  std::vector<Id> due;
  for (const Entry& e : entries_)
    if (e.deadline <= now) due.push_back(e.id);
  for (const Id id : due) {
    Entry* entry = Find(id);
    if (!entry) continue;  // an earlier callback removed it
    // Keep the rhythm, but after a stall start afresh rather than fire a burst.
    entry->deadline += entry->interval;
    // With an interval of 100 ms, deadline 1000 and now 1050, the next deadline is 1100. After a
    // stall to 1350, 1100 is already past, so it becomes 1450.
    if (entry->deadline <= now) entry->deadline = now + entry->interval;
    // The copy keeps the callback alive if it removes its own timer.
    const auto onTimer = entry->onTimer;
    (*onTimer)();
  }
}

}  // namespace ui::x11
