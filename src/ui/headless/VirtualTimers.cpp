#include "ui/headless/VirtualTimers.h"

#include <algorithm>

namespace ui::headless {

namespace {

// Windows raises shorter intervals to this (USER_TIMER_MINIMUM); it also keeps a zero
// interval from firing for ever within one Advance.
constexpr std::uint32_t kShortestIntervalMs = 10;

}  // namespace

class VirtualTimers::Handle : public PlatformTimer {
 public:
  Handle(VirtualTimers& timers, std::uint64_t id) : timers_(timers), id_(id) {}
  ~Handle() override { timers_.running_.erase(id_); }

 private:
  VirtualTimers& timers_;
  std::uint64_t id_;
};

std::unique_ptr<PlatformTimer> VirtualTimers::Start(std::uint32_t intervalMs,
                                                    std::function<void()> onTimer) {
  const std::uint32_t interval = std::max(intervalMs, kShortestIntervalMs);
  const std::uint64_t id = nextId_++;
  running_.emplace(id, Running{interval, now_ + interval,
                               std::make_shared<std::function<void()>>(std::move(onTimer))});
  return std::make_unique<Handle>(*this, id);
}

void VirtualTimers::Advance(std::uint64_t milliseconds) {
  const std::uint64_t end = now_ + milliseconds;
  for (;;) {
    const auto next = std::ranges::min_element(
        running_, [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
    if (next == running_.end() || next->second.due > end) break;
    now_ = next->second.due;
    next->second.due += next->second.intervalMs;
    const auto onTimer = next->second.onTimer;
    (*onTimer)();
  }
  now_ = end;
}

}  // namespace ui::headless
