#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "ui/Platform.h"
#include "ui/cairo/FontSet.h"
#include "ui/x11/BackBuffer.h"
#include "ui/x11/Connection.h"
#include "ui/x11/DirtyRegion.h"
#include "ui/x11/FrameGeometry.h"
#include "ui/x11/SyncCounter.h"
#include "ui/x11/XHandles.h"

namespace ui::x11 {

// A top-level X window. It keeps the geometry the server last reported and tells its
// form whenever the outer rectangle, frame included, differs from what the form holds.
class X11Window final : public NativeWindow, private WindowTarget {
 public:
  X11Window(Connection& connection, cairo::FontSet& fonts, WindowEvents& events);
  ~X11Window() override;
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  void SetCaption(std::string_view utf8) override;
  void SetBounds(const TWindowRect& outer) override;
  void SetClientSize(std::int32_t width, std::int32_t height) override;
  TSizeF ClientSize() const override;
  void Show() override;
  void Invalidate(const TRectF& area) override;
  TextMeasurer& Measurer() override { return fonts_; }

 private:
  void HandleEvent(const XEvent& event) override;
  void CloseRequested() override { events_.CloseRequested(); }
  void Update() override;
  void PaintDue();
  void UpdateNormalHints();

  void Configured(const XConfigureEvent& event);
  void Reparented(const XReparentEvent& event);
  void PropertyChanged(const XPropertyEvent& event);
  void MessageReceived(const XClientMessageEvent& event);
  void FindRootPosition();
  void ReportBounds();
  void ReportState();
  // Sends a configure request and waits for its result, which is then reported.
  void Reconfigure(const TWindowRect& target, unsigned valueMask);
  void SendConfigure(const ClientGeometry& request, unsigned valueMask);
  PixelRect Whole() const { return {0, 0, client_.Width, client_.Height}; }

  Connection& connection_;
  cairo::FontSet& fonts_;
  WindowEvents& events_;
  WindowHandle window_;
  BackBuffer buffer_;
  SyncCounter sync_;

  ClientGeometry client_;
  FrameExtents frame_;
  bool framed_ = false;
  bool placed_ = false;
  // The outer rectangle the program last asked for, unless it asked for a client size since.
  std::optional<TWindowRect> requestedOuter_;
  // Set when the server or the manager has answered a configure request.
  bool answered_ = false;
  // Configure notices received, to tell whether any came while waiting.
  int notices_ = 0;
  // The size of a request whose answer came too late to wait for; that answer, when it
  // comes, must not pass for the answer to a newer request.
  std::optional<std::pair<int, int>> unanswered_;
  // What the form was last told; it starts, as the form does, with an empty rectangle.
  TWindowRect reported_;
  // The form hears nothing while it is still making this window.
  bool reporting_ = false;
  TWindowState state_ = TWindowState::wsNormal;

  bool viewable_ = false;
  bool obscured_ = false;
  DirtyRegion dirty_;    // to paint into the buffer, then copy
  DirtyRegion exposed_;  // to copy from the buffer as it is
  // CLOCK_TRACE_PAINT=1: each update's copies are listed on stderr (bench/soak.sh reads them).
  const bool tracePaint_;
};

}  // namespace ui::x11
