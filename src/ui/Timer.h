#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Component.h"
#include "ui/Platform.h"

namespace ui {

class TApplication;

// Calls OnTimer on the GUI thread every Interval milliseconds while Enabled.
// Changing Interval or Enabled cancels the running count and, if the timer can run,
// starts a new one; assigning the value it already has does nothing.
class TTimer : public TComponent {
 public:
  TTimer(TComponent* owner, std::string name, TApplication& application);

  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  TNotifyEvent OnTimer;

 private:
  void Restart();
  void Tick();

  TApplication& application_;
  std::uint32_t interval_ = 1000;
  bool enabled_ = true;
  // Made once, with a callback that never changes; a restart only stops and starts it.
  std::unique_ptr<PlatformTimer> timer_;
};

}  // namespace ui
