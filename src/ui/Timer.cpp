/*
 * Wraps a platform timer: the setters store a value and Restart starts or stops it; each tick
 * calls OnTimer, passing exceptions to the application.
 */
#include "ui/Timer.h"

#include <exception>
#include <functional>
#include <utility>

#include "ui/Application.h"

namespace ui {

TTimer::TTimer(TComponent* owner, std::string name, TApplication& application)
    : TComponent(owner, std::move(name)),
      application_(application),
      timer_(application.Platform().CreateTimer([this] { Tick(); })) {}

void TTimer::SetInterval(std::uint32_t milliseconds) {
  if (interval_ == milliseconds) return;
  interval_ = milliseconds;
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Restart();
}

void TTimer::Restart() {
  if (enabled_ && interval_ > 0 && OnTimer)
    timer_->Start(interval_);
  else
    timer_->Stop();
}

void TTimer::Tick() {
  // Checked here too, so a disabled timer's tick never reaches OnTimer.
  if (!enabled_) return;
  try {
    OnTimer(this);
  } catch (...) {
    application_.HandleException(std::current_exception());
  }
}

}  // namespace ui
