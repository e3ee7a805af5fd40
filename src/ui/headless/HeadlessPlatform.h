#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/Canvas.h"
#include "ui/FilePath.h"
#include "ui/Look.h"
#include "ui/Platform.h"
#include "ui/Types.h"
#include "ui/cairo/FontSet.h"
#include "ui/headless/HeadlessWindow.h"
#include "ui/headless/VirtualTimers.h"

namespace ui::headless {

// A window system in memory for tests and tools: windows that behave like those of a desktop,
// timers on virtual time, a local time, executable path and Windows version set by the caller,
// and an event loop that plays a script of steps. Windows and timers must not outlive it.
class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  // Platform
  std::unique_ptr<NativeWindow> CreateNativeWindow(WindowEvents& events) override;
  // Runs the queued steps one at a time. Once none are left it ends the session: it asks every
  // open window to close and returns, even if no one quits.
  void RunLoop() override;
  void Quit() override;
  std::unique_ptr<PlatformTimer> CreateTimer(std::function<void()> onTimer) override;
  TTimeOfDay LocalTime() override;
  // Throws when set to none, as where the system cannot tell the program's path.
  FilePath ExecutablePath() override;
  // Those of this system and this user, as on Linux.
  PlacementFacts PlacementFactsFor(const FilePath& beside) override;
  // Refused for a file held elsewhere (HoldElsewhere), as where another program runs on it.
  bool ClaimPlacementFile(const FilePath& file) override;
  // Those of the Windows version when one is set; otherwise "win8style" and the desktop's
  // sans-serif family.
  TLook Look() override;
  std::string DefaultFontFamily() override;
  void ShowError(std::string_view message) override;

  // The desktop as the caller wants it. The local time runs on with virtual time; it starts
  // as the real local time, and the executable as the real one.
  void SetLocalTime(TTimeOfDay time);
  // While set, LocalTime fails as the C library does for a time it cannot convert.
  void SetLocalTimeFails(bool fails) { localTimeFails_ = fails; }
  void SetExecutablePath(std::optional<std::filesystem::path> path) {
    executable_ = std::move(path);
  }
  void SetWindowsVersion(std::optional<TWindowsVersion> version) { version_ = version; }
  // Windows made from now on measure text with this instead of the desktop's fonts, so that a
  // layout can be checked at a known text width; their images still draw with the fonts.
  void SetTextMeasurer(std::unique_ptr<TextMeasurer> measurer) { measurer_ = std::move(measurer); }

  // From now on another program holds this placement file.
  void HoldElsewhere(FilePath file) { heldElsewhere_.push_back(std::move(file)); }
  // The placement files asked for, in order, refused or not.
  const std::vector<FilePath>& Claims() const { return claims_; }

  // Windows still open, in the order they were made; Window() is the first of them.
  const std::vector<HeadlessWindow*>& Windows() const { return windows_; }
  HeadlessWindow& Window() const;
  // Messages given to ShowError, in order.
  const std::vector<std::string>& Errors() const { return errors_; }

  // Moves virtual time on, firing due timers on this thread.
  void AdvanceTime(std::uint64_t milliseconds) { timers_.Advance(milliseconds); }
  // Ends the session as a logout does: every open window is asked to close.
  void EndSession();
  // Appends a step to the script RunLoop plays.
  void QueueStep(std::function<void()> step) { steps_.push_back(std::move(step)); }

 private:
  friend class HeadlessWindow;
  void Forget(const HeadlessWindow& window);

  cairo::FontSet fonts_;
  std::unique_ptr<TextMeasurer> measurer_;
  VirtualTimers timers_;
  std::vector<HeadlessWindow*> windows_;
  std::deque<std::function<void()>> steps_;
  bool quitPosted_ = false;
  std::vector<std::string> errors_;
  std::vector<FilePath> heldElsewhere_;
  std::vector<FilePath> claims_;
  std::uint32_t localTimeMs_;
  std::uint64_t localTimeSetAt_ = 0;
  bool localTimeFails_ = false;
  std::optional<std::filesystem::path> executable_;
  std::optional<TWindowsVersion> version_;
};

}  // namespace ui::headless
