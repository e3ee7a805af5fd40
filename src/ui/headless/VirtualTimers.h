#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ratio>

#include "ui/Platform.h"
#include "ui/TimerList.h"

namespace ui::headless {

// Milliseconds on a clock that moves only when VirtualTimers::Advance moves it.
struct VirtualClock {
  using rep = std::uint64_t;
  using period = std::milli;
  using duration = std::chrono::duration<rep, period>;
  using time_point = std::chrono::time_point<VirtualClock>;
  static constexpr bool is_steady = true;
};

// Timers on a virtual clock that moves only when told to, so that tests run in no time
// and always alike.
class VirtualTimers {
 public:
  VirtualTimers() = default;
  VirtualTimers(const VirtualTimers&) = delete;
  VirtualTimers& operator=(const VirtualTimers&) = delete;

  // A stopped timer; started, it is first due one interval from now. It must not outlive
  // this object.
  std::unique_ptr<PlatformTimer> Create(std::function<void()> onTimer);
  // Moves the clock on, firing each timer as it falls due, earliest first (the one started
  // first when two fall due together); each callback sees Now() at its due time.
  void Advance(std::uint64_t milliseconds);
  // Milliseconds since this object was made.
  std::uint64_t Now() const { return now_.time_since_epoch().count(); }
  // Timers made and not yet destroyed, running or not.
  std::size_t Count() const { return timers_.Size(); }

 private:
  TimerList<VirtualClock> timers_;
  VirtualClock::time_point now_{};
};

}  // namespace ui::headless
