#include "ui/win32/Win32Window.h"

#include <utility>

#include "ui/PixelRect.h"
#include "ui/win32/DpiScale.h"
#include "ui/win32/WideText.h"

namespace ui::win32 {

namespace {

class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window) { BeginPaint(window_, &paint_); }
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  const RECT& Dirty() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
};

// Marks the form's own moves and resizes for as long as they last.
class SettingBounds {
 public:
  explicit SettingBounds(bool& flag) : flag_(flag), before_(std::exchange(flag, true)) {}
  ~SettingBounds() { flag_ = before_; }
  SettingBounds(const SettingBounds&) = delete;
  SettingBounds& operator=(const SettingBounds&) = delete;

 private:
  bool& flag_;
  bool before_;
};

PixelRect PixelRectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

HWND CreateFrameWindow(const WindowClass& windowClass, Win32Window* handler) {
  const HWND window = CreateWindowExW(0, windowClass.Name(), L"", WS_OVERLAPPEDWINDOW,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), handler);
  if (!window) ThrowLastError("CreateWindowExW");
  return window;
}

}  // namespace

Win32Window::Win32Window(const WindowServices& services, WindowEvents& events)
    : services_(services),
      events_(events),
      window_(CreateFrameWindow(services.windowClass, this)),
      dpi_(services.dpi.ForWindow(window_.get())),
      surface_(window_.get(), services.direct2D, services.text) {
  surface_.SetDpi(dpi_);
  SetIcons(dpi_);
  reporting_ = true;
}

void Win32Window::SetCaption(std::string_view utf8) {
  SetWindowTextW(window_.get(), Widen(utf8).c_str());
}

void Win32Window::SetBounds(const TWindowRect& outer) {
  const SettingBounds setting(settingBounds_);
  SetWindowPos(window_.get(), nullptr, outer.Left, outer.Top, outer.Width, outer.Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::SetClientSize(std::int32_t width, std::int32_t height) {
  const SettingBounds setting(settingBounds_);
  const HWND window = window_.get();
  const float scale = ScaleOf(dpi_);
  const RECT client{0, 0, PixelsFor(width, scale), PixelsFor(height, scale)};
  const RECT outer =
      services_.dpi.OuterFor(client, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi_);
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TSizeF Win32Window::ClientSize() const {
  RECT client{};
  GetClientRect(window_.get(), &client);
  const TRectF units = UnitsOf(PixelRectOf(client), ScaleOf(dpi_));
  return {units.Width(), units.Height()};
}

void Win32Window::Show() { ShowWindow(window_.get(), SW_SHOWNORMAL); }

void Win32Window::Invalidate(const TRectF& area) {
  const PixelRect covering = PixelsCovering(area, ScaleOf(dpi_));
  const RECT pixels{covering.Left, covering.Top, covering.Right, covering.Bottom};
  InvalidateRect(window_.get(), &pixels, FALSE);
}

TWindowRect Win32Window::BoundsToReport() const {
  const HWND window = window_.get();
  RECT r{};
  if (IsIconic(window)) {
    // A minimised window stands at -32000,-32000, off every screen: a placement saved from
    // that would hide the window at the next start. The form keeps the restored rectangle.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    r = placement.rcNormalPosition;
    // That rectangle is in workspace coordinates, which start at the monitor's work area.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &monitor);
    OffsetRect(&r, monitor.rcWork.left - monitor.rcMonitor.left,
               monitor.rcWork.top - monitor.rcMonitor.top);
  } else {
    GetWindowRect(window, &r);
  }
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Win32Window::ReportStateAndBounds() {
  const HWND window = window_.get();
  const TWindowState state = IsIconic(window)   ? TWindowState::wsMinimized
                             : IsZoomed(window) ? TWindowState::wsMaximized
                                                : TWindowState::wsNormal;
  if (state != state_) {
    state_ = state;
    events_.StateChanged(state);
  }
  events_.BoundsChanged(BoundsToReport());
}

void Win32Window::Paint() {
  const HWND window = window_.get();
  FramePainter::Outcome outcome;
  {
    const PaintScope paint(window);
    if (IsRectEmpty(&paint.Dirty())) return;
    RECT client{};
    GetClientRect(window, &client);
    const float scale = ScaleOf(dpi_);
    outcome = painter_.Paint(UnitsOf(PixelRectOf(paint.Dirty()), scale),
                             UnitsOf(PixelRectOf(client), scale),
                             [this](Canvas& canvas, const TRectF& area) {
                               events_.Paint(canvas, area, TPaintSpan::Everything());
                             });
  }
  if (outcome.RepaintAll) InvalidateRect(window, nullptr, FALSE);
  // Told once the frame is over, so that the message box's own loop may paint the window.
  if (outcome.Failure) services_.showError(*outcome.Failure);
}

void Win32Window::ChangeDpi(UINT dpi, const RECT& suggested) {
  // Taken first: the resize below reports a client size in units of the new scale.
  const UINT old = std::exchange(dpi_, dpi);
  surface_.SetDpi(dpi);
  // A move of the form's own onto a monitor of another scale keeps the pixels it asked for:
  // the placement is in pixels, and the suggested rectangle, scaled from it, would make a
  // stored size grow at every start.
  const bool resized = !settingBounds_ && MoveTo(suggested);
  if (RelayoutAfterDpiChange(old, dpi, resized)) events_.ClientAreaChanged();
  if (dpi != old) SetIcons(dpi);
  InvalidateRect(window_.get(), nullptr, FALSE);
}

bool Win32Window::MoveTo(const RECT& outer) {
  const HWND window = window_.get();
  RECT before{}, after{};
  GetWindowRect(window, &before);
  SetWindowPos(window, nullptr, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(window, &after);
  return after.right - after.left != before.right - before.left ||
         after.bottom - after.top != before.bottom - before.top;
}

void Win32Window::SetIcons(UINT dpi) {
  const IconSizes sizes = IconSizesFor(dpi);
  IconHandle big = services_.icons.Load(sizes.Big);
  IconHandle small = services_.icons.Load(sizes.Small);
  const HWND window = window_.get();
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  // The icons set before go only now that the window no longer shows them.
  bigIcon_ = std::move(big);
  smallIcon_ = std::move(small);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept {
  if (reporting_) {
    switch (message) {
      case WM_WINDOWPOSCHANGED:
        // Reported from inside SetWindowPos, so a setter's resize is handled before it returns.
        ReportStateAndBounds();
        break;  // DefWindowProc still sends WM_SIZE and WM_MOVE.
      case WM_CLOSE:
        // The form decides; the window goes when the form does.
        events_.CloseRequested();
        return 0;
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_ENDSESSION:
        // The session ends (or the Restart Manager closes the program): the close runs here,
        // since the system may end the process as soon as this returns. FALSE: it was called off.
        if (wParam) events_.CloseRequested();
        return 0;
      case WM_PAINT:
        Paint();
        return 0;
      case WM_ERASEBKGND:
        // The class brush erases only until the face is first on the screen: from then on each
        // frame covers what it repaints, and an erase before it could show as a frame of its
        // own, without the face, under the desktop compositor.
        if (painter_.Presented()) return 1;
        break;
      case WM_DPICHANGED:
        ChangeDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace ui::win32
