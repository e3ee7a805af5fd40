#include "ui/x11/X11Platform.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/ErrorText.h"
#include "ui/posix/PlacementLocation.h"
#include "ui/posix/System.h"
#include "ui/x11/WmProperties.h"
#include "ui/x11/X11Window.h"

namespace ui {

std::unique_ptr<Platform> CreatePlatform(const TAppIdentity& identity) {
  return std::make_unique<x11::X11Platform>(identity);
}

void ShowStartupError(std::string_view programName, std::string_view message) {
  std::fprintf(stderr, "%s\n", ErrorLine(programName, message).c_str());
}

}  // namespace ui

namespace ui::x11 {

namespace {

// Counts from the steady clock's present.
class X11Timer final : public PlatformTimer {
 public:
  X11Timer(TimerList<Clock>& timers, std::function<void()> onTimer)
      : timer_(timers, std::move(onTimer)) {}

  void Start(std::uint32_t intervalMs) override {
    timer_.Start(std::chrono::milliseconds(intervalMs), Clock::now());
  }
  void Stop() override { timer_.Stop(); }

 private:
  TimerList<Clock>::Timer timer_;
};

std::optional<Clock::time_point> Earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

std::unique_ptr<NativeWindow> X11Platform::CreateNativeWindow(WindowEvents& events) {
  return std::make_unique<X11Window>(connection_, fonts_, events, instance_);
}

void X11Platform::SessionJoined(std::string_view clientId) {
  for (const ::Window window : connection_.Windows())
    SetSessionClientId(connection_, window, clientId);
}

// SIGTERM, SIGINT and SIGHUP close the windows the way the window manager's close does, and
// so does the session's end. The session is joined once the window shows and the signals are
// heard, beside the loop.
void X11Platform::RunLoop() {
  session_.Join();
  std::array<Connection::Watched, 2> watched{{{closeSignals_.Descriptor()}, {}}};
  auto& [signals, session] = watched;
  while (!quitting_) {
    connection_.DispatchPending();
    if (signals.Readable && closeSignals_.Take()) connection_.RequestClose();
    session_.ProcessMessages(session.Readable, Clock::now());
    timers_.RunDue(Clock::now());
    if (quitting_) break;
    connection_.UpdateWindows();
    session.Descriptor = session_.Descriptor();
    connection_.Wait(Earliest(timers_.NextDeadline(), session_.WakeAt()), watched);
  }
  quitting_ = false;
}

std::unique_ptr<PlatformTimer> X11Platform::CreateTimer(std::function<void()> onTimer) {
  return std::make_unique<X11Timer>(timers_, std::move(onTimer));
}

TTimeOfDay X11Platform::LocalTime() { return localClock_.Read(Clock::now()); }

FilePath X11Platform::ExecutablePath() { return ui::ExecutablePath().native(); }

PlacementFacts X11Platform::PlacementFactsFor(const FilePath& beside) {
  return FindPlacementFacts(beside);
}

// A classic X client's way: the message goes to the terminal or the session's log.
// Through stdio, not iostreams, whose set-up alone would cost the idle clock memory.
void X11Platform::ShowError(std::string_view message) {
  const std::string line = ErrorLine(connection_.Identity().Name, message) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace ui::x11
