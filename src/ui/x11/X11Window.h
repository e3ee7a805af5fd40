#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/Canvas.h"
#include "ui/Platform.h"
#include "ui/Types.h"
#include "ui/cairo/FontSet.h"
#include "ui/x11/Connection.h"
#include "ui/x11/FrameGeometry.h"
#include "ui/x11/GeometryNegotiation.h"
#include "ui/x11/Presenter.h"
#include "ui/x11/SingleInstance.h"
#include "ui/x11/XHandles.h"

namespace ui::x11 {

// A top-level X window: it makes the window, routes the server's events to the geometry
// negotiation and to the presenter, and is the form's native window. The X window is made when
// it is first shown, where the program has placed it by then: weston places a window by the
// geometry it was made with, and moves it to a corner of its own at a move before mapping.
class X11Window final : public NativeWindow,
                        private WindowTarget,
                        private GeometryNegotiation::Link {
 public:
  // The window takes the placement file's claim over from `instance` once it is made.
  X11Window(Connection& connection, cairo::FontSet& fonts, WindowEvents& events,
            SingleInstance& instance);
  ~X11Window() override;
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  void SetCaption(std::string_view utf8) override;
  void SetBounds(const TWindowRect& outer) override { geometry_.SetBounds(outer); }
  void SetClientSize(std::int32_t width, std::int32_t height) override {
    geometry_.SetClientSize(width, height);
  }
  TSizeF ClientSize() const override;
  void Show() override;
  bool InvalidateAllIfUnseen() override {
    return presenter_ && presenter_->InvalidateAllIfHidden();
  }
  void Invalidate(const TRectF& area) override {
    if (presenter_) presenter_->Invalidate(area);
  }
  TextMeasurer& Measurer() override { return fonts_; }

 private:
  // WindowTarget
  void HandleEvent(const XEvent& event) override;
  void CloseRequested() override { events_.CloseRequested(); }
  void Update() override { presenter_->Update(); }

  // GeometryNegotiation::Link
  void SendConfigure(const ClientGeometry& request, bool move) override;
  void SendNormalHints(bool placedByProgram, const MinimumSize& minimum) override;
  GeometryNegotiation::Position RootPosition() override;
  bool WaitUntil(const std::function<bool()>& done,
                 GeometryNegotiation::Clock::duration timeout) override;
  GeometryNegotiation::Clock::time_point Now() const override {
    return GeometryNegotiation::Clock::now();
  }
  void BoundsChanged(const TWindowRect& outer) override { events_.BoundsChanged(outer); }
  void ClientAreaChanged() override { events_.ClientAreaChanged(); }

  void Create();
  void Reparented(const XReparentEvent& event);
  void FrameChanged(const XEvent& event);
  void PropertyChanged(const XPropertyEvent& event);
  void MessageReceived(const XClientMessageEvent& event);
  void ReportState();

  Connection& connection_;
  cairo::FontSet& fonts_;
  WindowEvents& events_;
  SingleInstance& instance_;
  std::string caption_;
  GeometryNegotiation geometry_;
  WindowHandle window_;
  // The frame of a manager that tells no extents, whose moves are followed; None without.
  ::Window followedFrame_ = None;
  std::optional<Presenter> presenter_;
  TWindowState state_ = TWindowState::wsNormal;
};

}  // namespace ui::x11
