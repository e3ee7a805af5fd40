#include "ui/headless/VirtualTimers.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace ui::headless {

namespace {

// Windows raises shorter intervals to this (USER_TIMER_MINIMUM); it also keeps a zero
// interval from firing for ever within one Advance.
constexpr std::uint32_t kShortestIntervalMs = 10;

// Counts from the virtual clock's present.
class VirtualTimer final : public PlatformTimer {
 public:
  VirtualTimer(TimerList<VirtualClock>& timers, const VirtualClock::time_point& now,
               std::function<void()> onTimer)
      : timer_(timers, std::move(onTimer)), now_(now) {}

  void Start(std::uint32_t intervalMs) override {
    timer_.Start(VirtualClock::duration{std::max(intervalMs, kShortestIntervalMs)}, now_);
  }
  void Stop() override { timer_.Stop(); }

 private:
  TimerList<VirtualClock>::Timer timer_;
  const VirtualClock::time_point& now_;
};

}  // namespace

std::unique_ptr<PlatformTimer> VirtualTimers::Create(std::function<void()> onTimer) {
  return std::make_unique<VirtualTimer>(timers_, now_, std::move(onTimer));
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
