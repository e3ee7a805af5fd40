/*
 * Finds a window's DPI and outer rectangle with the newest functions the constructor could look
 * up, falling back step by step to the system-wide DPI.
 */
#include "ui/win32/Dpi.h"

#include <memory>
#include <type_traits>

namespace ui::win32 {

namespace {

// MDT_EFFECTIVE_DPI: the DPI that the user's scale setting gives the monitor.
constexpr int kEffectiveDpi = 0;

// Horizontal pixels per logical inch of the screen DC, or 96 when no DC can be had. The deleter
// releases the DC on every return path.
UINT SystemDpi() {
  struct ReleaseScreen {
    void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
  };
  const std::unique_ptr<std::remove_pointer_t<HDC>, ReleaseScreen> screen(GetDC(nullptr));
  return screen ? static_cast<UINT>(GetDeviceCaps(screen.get(), LOGPIXELSX))
                : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

Dpi::Dpi() : shcore_(LoadSystemLibrary(L"shcore.dll")) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  getDpiForWindow_ = Lookup<decltype(getDpiForWindow_)>(user32, "GetDpiForWindow");
  adjustWindowRectExForDpi_ =
      Lookup<decltype(adjustWindowRectExForDpi_)>(user32, "AdjustWindowRectExForDpi");
  if (shcore_)
    getDpiForMonitor_ = Lookup<GetDpiForMonitorFunction>(shcore_.get(), "GetDpiForMonitor");
}

// A zero from GetDpiForWindow, or a failed or zero monitor query, moves on to the next source.
UINT Dpi::ForWindow(HWND window) const {
  if (getDpiForWindow_) {
    if (const UINT dpi = getDpiForWindow_(window)) return dpi;
  }
  if (getDpiForMonitor_) {
    UINT x = 0, y = 0;
    if (SUCCEEDED(getDpiForMonitor_(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                                    kEffectiveDpi, &x, &y)) &&
        x)
      return x;
  }
  return SystemDpi();
}

// Without the per-DPI function, the frame is sized for the system DPI and `dpi` is ignored. FALSE
// means the window has no menu bar.
RECT Dpi::OuterFor(RECT client, DWORD style, DWORD exStyle, UINT dpi) const {
  if (adjustWindowRectExForDpi_)
    adjustWindowRectExForDpi_(&client, style, FALSE, exStyle, dpi);
  else
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
  return client;
}

}  // namespace ui::win32
