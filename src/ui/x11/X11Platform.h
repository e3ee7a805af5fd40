#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/AppIdentity.h"
#include "ui/FilePath.h"
#include "ui/Look.h"
#include "ui/Platform.h"
#include "ui/TimerList.h"
#include "ui/Types.h"
#include "ui/cairo/FontSet.h"
#include "ui/posix/CloseSignals.h"
#include "ui/posix/LocalClock.h"
#include "ui/posix/StandardStreams.h"
#include "ui/x11/Connection.h"
#include "ui/x11/SessionClient.h"
#include "ui/x11/SingleInstance.h"

namespace ui::x11 {

// The X11 desktop: one connection, one loop that sleeps on the connection until the server
// speaks or the next timer is due; only the session's join has a thread of its own.
class X11Platform final : public Platform {
 public:
  explicit X11Platform(const TAppIdentity& identity)
      : connection_(identity),
        session_([this] { connection_.RequestClose(); },
                 [this](std::string_view clientId) { SessionJoined(clientId); }) {}

  std::unique_ptr<NativeWindow> CreateNativeWindow(WindowEvents& events) override;
  void RunLoop() override;
  void Quit() override { quitting_ = true; }
  std::unique_ptr<PlatformTimer> CreateTimer(std::function<void()> onTimer) override;
  TTimeOfDay LocalTime() override;
  FilePath ExecutablePath() override;
  PlacementFacts PlacementFactsFor(const FilePath& beside) override;
  bool ClaimPlacementFile(const FilePath& file) override { return instance_.Claim(file); }
  TLook Look() override { return TLook::win8style; }
  std::string DefaultFontFamily() override { return fonts_.DefaultFamily(); }
  void ShowError(std::string_view message) override;

 private:
  void SessionJoined(std::string_view clientId);

  // First of all, so that no descriptor the platform opens becomes a standard stream.
  struct StandardStreamsOpen {
    StandardStreamsOpen() { OpenStandardStreams(); }
  } streams_;
  CloseSignals closeSignals_;
  Connection connection_;
  SessionClient session_;
  SingleInstance instance_{connection_};
  cairo::FontSet fonts_;
  TimerList<Clock> timers_;
  LocalClock localClock_;
  bool quitting_ = false;
};

}  // namespace ui::x11
