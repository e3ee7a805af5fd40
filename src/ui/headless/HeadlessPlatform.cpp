/*
 * Implements the in-memory platform. Each window made here enters windows_, and its destructor
 * removes it through Forget. Timers and the local time both run on the VirtualTimers clock, which
 * moves only in AdvanceTime. RunLoop plays queued steps until Quit is posted or the script runs
 * out; in the second case it ends the session by asking each open window to close. The look and
 * font family come from the set Windows version, or otherwise from the desktop's fonts.
 */
#include "ui/headless/HeadlessPlatform.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "ui/AskEachOnce.h"
#include "ui/posix/PlacementLocation.h"
#include "ui/posix/System.h"

namespace ui::headless {

namespace {

constexpr std::uint32_t kMsPerDay = 24 * 60 * 60 * 1000;

// Example: 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
std::uint32_t MillisecondOfDay(TTimeOfDay t) {
  return ((t.Hour * 60U + t.Minute) * 60U + t.Second) * 1000U + t.Millisecond;
}

// Divides off hours, then minutes, then seconds, keeping the remainder each time; 3723004 gives 1
// h, 2 min, 3 s and 4 ms.
TTimeOfDay TimeOfDay(std::uint32_t ms) {
  auto take = [&ms](std::uint32_t unit) {
    const auto value = static_cast<std::uint16_t>(ms / unit);
    ms %= unit;
    return value;
  };
  const std::uint16_t hour = take(60 * 60 * 1000), minute = take(60 * 1000), second = take(1000);
  return {hour, minute, second, static_cast<std::uint16_t>(ms)};
}

}  // namespace

HeadlessPlatform::HeadlessPlatform()
    : localTimeMs_(MillisecondOfDay(LocalTimeOfDay())), executable_(ui::ExecutablePath()) {}

std::unique_ptr<NativeWindow> HeadlessPlatform::CreateNativeWindow(WindowEvents& events) {
  // With no measurer from SetTextMeasurer, the window measures text with the fonts it draws with.
  auto window = std::make_unique<HeadlessWindow>(
      *this, events, fonts_, measurer_ ? *measurer_ : static_cast<TextMeasurer&>(fonts_));
  windows_.push_back(window.get());
  return window;
}

void HeadlessPlatform::RunLoop() {
  bool sessionEnded = false;
  while (!quitPosted_ && !sessionEnded) {
    if (steps_.empty()) {
      EndSession();
      sessionEnded = true;
      continue;
    }
    // The step is moved out and popped before it runs, so a step that queues further steps does
    // not disturb the one running.
    const auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
  }
  // Cleared on return, so a later RunLoop plays its steps rather than stopping at once.
  quitPosted_ = false;
}

void HeadlessPlatform::Quit() { quitPosted_ = true; }

FilePath HeadlessPlatform::ExecutablePath() {
  if (!executable_) throw std::runtime_error("the program's path is unknown");
  return executable_->native();
}

PlacementFacts HeadlessPlatform::PlacementFactsFor(const FilePath& beside) {
  return FindPlacementFacts(beside);
}

bool HeadlessPlatform::ClaimPlacementFile(const FilePath& file) {
  claims_.push_back(file);
  // Every claim is recorded first, refused or not, and an empty path is never refused.
  return file.empty() || std::ranges::find(heldElsewhere_, file) == heldElsewhere_.end();
}

std::unique_ptr<PlatformTimer> HeadlessPlatform::CreateTimer(std::function<void()> onTimer) {
  return timers_.Create(std::move(onTimer));
}

// Example: set to 23:59:59.900 and then advanced 200 ms, the sum is 86400100, which wraps to
// 00:00:00.100.
TTimeOfDay HeadlessPlatform::LocalTime() {
  if (localTimeFails_)
    throw std::system_error(std::make_error_code(std::errc::value_too_large), "localtime_r");
  // Below kMsPerDay after the modulo, so it fits.
  return TimeOfDay(
      static_cast<std::uint32_t>((localTimeMs_ + (timers_.Now() - localTimeSetAt_)) % kMsPerDay));
}

TLook HeadlessPlatform::Look() { return version_ ? LookFor(*version_) : TLook::win8style; }

std::string HeadlessPlatform::DefaultFontFamily() {
  return version_ ? DefaultFontFamilyFor(*version_) : fonts_.DefaultFamily();
}

void HeadlessPlatform::ShowError(std::string_view message) { errors_.emplace_back(message); }

void HeadlessPlatform::SetLocalTime(TTimeOfDay time) {
  localTimeMs_ = MillisecondOfDay(time);
  localTimeSetAt_ = timers_.Now();
}

HeadlessWindow& HeadlessPlatform::Window() const {
  if (windows_.empty()) throw std::logic_error("no window is open");
  return *windows_.front();
}

void HeadlessPlatform::Forget(const HeadlessWindow& window) { std::erase(windows_, &window); }

void HeadlessPlatform::EndSession() {
  // If a close handler destroys its window, that window's destructor erases it from windows_
  // through Forget while this walk is running.
  AskEachOnce(windows_, [](HeadlessWindow* window) { window->UserClose(); });
}

}  // namespace ui::headless
