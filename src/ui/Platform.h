#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/AppIdentity.h"
#include "ui/Canvas.h"
#include "ui/FilePath.h"
#include "ui/LayerPlan.h"
#include "ui/Look.h"
#include "ui/PaintSpan.h"
#include "ui/PlacementFacts.h"
#include "ui/Types.h"

namespace ui {

// What a native window reports to its form. A backend calls these on the GUI thread,
// from its event loop or from inside a NativeWindow call that caused the change; they never throw.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // Every move or resize, whoever caused it: the outer rectangle the window system now reports.
  virtual void BoundsChanged(const TWindowRect& outer) noexcept = 0;
  virtual void StateChanged(TWindowState state) noexcept = 0;
  // The client area changed without a change of the outer size: the client size in units is
  // new all the same (a new scale on Windows, a new frame fitted into the same outer
  // rectangle on X11).
  virtual void ClientAreaChanged() noexcept {}
  // The user asked to close the window (close button, system menu, Alt+F4, WM_DELETE_WINDOW),
  // or the session is ending and the program with it (logout, shutdown, the display gone).
  // The close runs before this returns; the system may end the process as soon as it has.
  virtual void CloseRequested() noexcept = 0;
  // Draw what `span` holds of the client area (TPaintSpan::Everything() for all of it) within
  // `dirty` (client units); the canvas is set up for client units. The form clips to `dirty`
  // itself, so a backend need not clip before it calls.
  virtual void Paint(Canvas& canvas, const TRectF& dirty, const TPaintSpan& span) noexcept = 0;
  // For a window that keeps parts of the picture between frames: which parts it may keep.
  virtual TLayerPlan LayerPlan() const noexcept = 0;
};

// A top-level window with caption bar, sizing frame, system menu, minimise and maximise boxes.
// Created hidden at the window system's default position and size.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void SetCaption(std::string_view utf8) = 0;
  // Moves and resizes the outer rectangle; the real result comes back through BoundsChanged
  // before this returns.
  virtual void SetBounds(const TWindowRect& outer) = 0;
  // Resizes so that the client area gets this size, keeping the position; reports as SetBounds.
  virtual void SetClientSize(std::int32_t width, std::int32_t height) = 0;
  // Asked of the window system at each call, in device-independent units.
  virtual TSizeF ClientSize() const = 0;
  // Shows the window in its normal state and activates it; its position stays.
  virtual void Show() = 0;
  // Marks an area of the client (client units) for repainting when the system asks.
  virtual void Invalidate(const TRectF& area) = 0;
  // While nobody can see the window, marks all of it to be painted once it shows and returns
  // true; a window that is painted whether seen or not returns false.
  virtual bool InvalidateAllIfUnseen() { return false; }
  virtual TextMeasurer& Measurer() = 0;
};

// A timer of the platform, made stopped; destroying it cancels it. Start, Stop and the
// destructor may each be called from inside the timer's own callback.
class PlatformTimer {
 public:
  virtual ~PlatformTimer() = default;
  // Calls the callback every intervalMs milliseconds, first one interval from now, cancelling
  // the running count if there is one. A timer the system refuses never fires.
  virtual void Start(std::uint32_t intervalMs) = 0;
  virtual void Stop() = 0;
};

// The platform a backend provides: windows, the event loop, timers and the few system calls.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual std::unique_ptr<NativeWindow> CreateNativeWindow(WindowEvents& events) = 0;
  // Runs the event loop until Quit has been called.
  virtual void RunLoop() = 0;
  // Posts the quit message; the loop ends when it takes it.
  virtual void Quit() = 0;
  // A stopped timer that, while it runs, calls onTimer on the GUI thread. Made once and
  // started again as often as needed: a restart allocates nothing.
  virtual std::unique_ptr<PlatformTimer> CreateTimer(std::function<void()> onTimer) = 0;
  // Throws std::system_error when the system's time cannot be turned into a time of day.
  virtual TTimeOfDay LocalTime() = 0;
  virtual FilePath ExecutablePath() = 0;
  // None of them where the placement file always stays beside the program.
  virtual PlacementFacts PlacementFactsFor(const FilePath& beside) = 0;
  // Makes this process the one program that uses the placement file, for as long as the
  // platform lives. False when another program of its kind, running, already is: that one's
  // window has been raised instead. An empty path is no file: nothing to claim.
  virtual bool ClaimPlacementFile(const FilePath& file) = 0;
  virtual TLook Look() = 0;
  virtual std::string DefaultFontFamily() = 0;
  // Tells the user about an exception that escaped a handler; the program goes on.
  virtual void ShowError(std::string_view message) = 0;
};

// Connects to the window system under the program's identity. Each backend library (ui_x11,
// ui_win32, ui_headless) defines it; a program links one: the clock through ui_backend.
std::unique_ptr<Platform> CreatePlatform(const TAppIdentity& identity);
// Tells the user of a failure before there is a platform to show it, such as CreatePlatform's:
// on the standard error stream after the program's name, and on Windows, where a desktop
// program's stream goes nowhere a user looks, in a message box too. Defined beside it.
void ShowStartupError(std::string_view programName, std::string_view message);

}  // namespace ui
