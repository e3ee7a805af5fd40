#include "ui/win32/Win32Window.h"

#include <algorithm>
#include <cmath>
#include <system_error>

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

// Far beyond any screen, yet safe to convert to LONG.
LONG ClampedPixels(float pixels) { return static_cast<LONG>(std::clamp(pixels, -1.0e9F, 1.0e9F)); }

float UnitsOf(LONG pixels, float scale) { return static_cast<float>(pixels) / scale; }

TRectF UnitsOf(const RECT& pixels, float scale) {
  return {UnitsOf(pixels.left, scale), UnitsOf(pixels.top, scale), UnitsOf(pixels.right, scale),
          UnitsOf(pixels.bottom, scale)};
}

}  // namespace

Win32Window::Win32Window(const WindowServices& services, WindowEvents& events)
    : services_(services), events_(events) {
  window_.reset(CreateWindowExW(0, services_.windowClass.Name(), L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                GetModuleHandleW(nullptr), this));
  if (!window_) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWindowExW");
  reporting_ = true;
}

void Win32Window::SetCaption(std::string_view utf8) { SetWindowTextW(window_.get(), Widen(utf8).c_str()); }

void Win32Window::SetBounds(const TWindowRect& outer) {
  SetWindowPos(window_.get(), nullptr, outer.Left, outer.Top, outer.Width, outer.Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::SetClientSize(std::int32_t width, std::int32_t height) {
  const HWND window = window_.get();
  const UINT dpi = WindowDpi();
  const float scale = ScaleOf(dpi);
  auto pixels = [scale](std::int32_t units) {
    return ClampedPixels(std::round(static_cast<float>(std::max(units, 0)) * scale));
  };
  const RECT client{0, 0, pixels(width), pixels(height)};
  const RECT outer = services_.dpi.OuterFor(client, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                                            static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TSizeF Win32Window::ClientSize() const {
  RECT client{};
  GetClientRect(window_.get(), &client);
  const float scale = ScaleOf(WindowDpi());
  return {UnitsOf(client.right, scale), UnitsOf(client.bottom, scale)};
}

void Win32Window::Show() { ShowWindow(window_.get(), SW_SHOWNORMAL); }

void Win32Window::Invalidate(const TRectF& area) {
  const float scale = ScaleOf(WindowDpi());
  const RECT pixels{ClampedPixels(std::floor(area.Left * scale)), ClampedPixels(std::floor(area.Top * scale)),
                    ClampedPixels(std::ceil(area.Right * scale)), ClampedPixels(std::ceil(area.Bottom * scale))};
  InvalidateRect(window_.get(), &pixels, FALSE);
}

TWindowRect Win32Window::PlacementRect() const {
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
    OffsetRect(&r, monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top);
  } else {
    GetWindowRect(window, &r);
  }
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Win32Window::ReportPlacement() {
  const HWND window = window_.get();
  const TWindowState state = IsIconic(window)  ? TWindowState::wsMinimized
                             : IsZoomed(window) ? TWindowState::wsMaximized
                                                : TWindowState::wsNormal;
  if (state != state_) {
    state_ = state;
    events_.StateChanged(state);
  }
  events_.BoundsChanged(PlacementRect());
}

ID2D1HwndRenderTarget& Win32Window::RenderTarget(SIZE pixels, UINT dpi) {
  const D2D1_SIZE_U size = D2D1::SizeU(static_cast<UINT32>(pixels.cx), static_cast<UINT32>(pixels.cy));
  const auto dpiF = static_cast<float>(dpi);
  if (!renderTarget_) {
    // Only the invalidated rectangles are drawn, so the rest of the picture must survive presenting.
    CheckHResult(services_.direct2D.Factory().CreateHwndRenderTarget(
                     D2D1::RenderTargetProperties(D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(), dpiF, dpiF),
                     D2D1::HwndRenderTargetProperties(window_.get(), size, D2D1_PRESENT_OPTIONS_RETAIN_CONTENTS),
                     &renderTarget_),
                 "CreateHwndRenderTarget");
    return *renderTarget_.Get();
  }
  const D2D1_SIZE_U current = renderTarget_->GetPixelSize();
  if (current.width != size.width || current.height != size.height) renderTarget_->Resize(size);
  renderTarget_->SetDpi(dpiF, dpiF);
  return *renderTarget_.Get();
}

void Win32Window::Paint() {
  const HWND window = window_.get();
  const PaintScope paint(window);
  if (IsRectEmpty(&paint.Dirty())) return;
  RECT client{};
  GetClientRect(window, &client);
  const UINT dpi = WindowDpi();
  ID2D1HwndRenderTarget& target = RenderTarget({client.right, client.bottom}, dpi);
  {
    Direct2DCanvas canvas(target, services_.direct2D, services_.text);
    target.BeginDraw();
    events_.Paint(canvas, UnitsOf(paint.Dirty(), ScaleOf(dpi)));
  }
  if (target.EndDraw() == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
    // The device went away with the picture; a new target draws everything again.
    renderTarget_.Reset();
    InvalidateRect(window, nullptr, FALSE);
  }
}

// A failure to draw at all is thrown from here and ends the program: a window procedure
// has no one to pass it to.
LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (reporting_) {
    switch (message) {
      case WM_WINDOWPOSCHANGED:
        // Reported from inside SetWindowPos, so a setter's resize is handled before it returns.
        ReportPlacement();
        break;  // DefWindowProc still sends WM_SIZE and WM_MOVE.
      case WM_CLOSE:
        // The form decides; the window goes when the form does.
        events_.CloseRequested();
        return 0;
      case WM_ERASEBKGND:
        return 1;  // Painting covers every dirty pixel; erasing first would only flicker.
      case WM_PAINT:
        Paint();
        return 0;
      case WM_DPICHANGED: {
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
      }
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace ui::win32
