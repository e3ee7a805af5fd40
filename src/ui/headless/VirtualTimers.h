#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "ui/Platform.h"

namespace ui::headless {

// Timers on a virtual clock that moves only when told to, so that tests run in no time
// and always alike.
class VirtualTimers {
 public:
  VirtualTimers() = default;
  VirtualTimers(const VirtualTimers&) = delete;
  VirtualTimers& operator=(const VirtualTimers&) = delete;

  // First due one interval from now. The handle must not outlive this object.
  std::unique_ptr<PlatformTimer> Start(std::uint32_t intervalMs, std::function<void()> onTimer);
  // Moves the clock on, firing each timer as it falls due, earliest first (the one started
  // first when two fall due together); each callback sees Now() at its due time.
  void Advance(std::uint64_t milliseconds);
  // Milliseconds since this object was made.
  std::uint64_t Now() const { return now_; }
  std::size_t RunningCount() const { return running_.size(); }

 private:
  class Handle;
  struct Running {
    std::uint32_t intervalMs;
    std::uint64_t due;
    // Shared so that a callback can cancel its own timer while it runs.
    std::shared_ptr<std::function<void()>> onTimer;
  };

  std::map<std::uint64_t, Running> running_;  // by start order
  std::uint64_t now_ = 0;
  std::uint64_t nextId_ = 0;
};

}  // namespace ui::headless
