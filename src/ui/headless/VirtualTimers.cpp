#include "ui/headless/VirtualTimers.h"

#include <algorithm>

namespace ui::headless {

namespace {

// Windows raises shorter intervals to this (USER_TIMER_MINIMUM); it also keeps a zero
// interval from firing for ever within one Advance.
constexpr std::uint32_t kShortestIntervalMs = 10;

}  // namespace

std::unique_ptr<PlatformTimer> VirtualTimers::Start(std::uint32_t intervalMs,
                                                    std::function<void()> onTimer) {
  const VirtualClock::duration interval{std::max(intervalMs, kShortestIntervalMs)};
  return timers_.Add(interval, std::move(onTimer), now_);
}

// Stepping from deadline to deadline, no timer is ever late, so each keeps its rhythm exactly.
void VirtualTimers::Advance(std::uint64_t milliseconds) {
  const VirtualClock::time_point end = now_ + VirtualClock::duration{milliseconds};
  for (auto next = timers_.NextDeadline(); next && *next <= end; next = timers_.NextDeadline()) {
    now_ = *next;
    timers_.RunDue(now_);
  }
  now_ = end;
}

}  // namespace ui::headless
