#pragma once

#include <windows.h>

namespace ui::win32 {

// Pixels per device-independent unit at a given DPI.
inline float ScaleOf(UINT dpi) { return static_cast<float>(dpi) / USER_DEFAULT_SCREEN_DPI; }

// The per-monitor DPI functions came with Windows 10 1607. They are looked up at run time
// so that the program still starts on older Windows, where one system DPI holds for all.
class Dpi {
 public:
  Dpi();
  UINT ForWindow(HWND window) const;
  // The outer rectangle of a window of these styles whose client area is `client`.
  RECT OuterFor(RECT client, DWORD style, DWORD exStyle, UINT dpi) const;

 private:
  decltype(&::GetDpiForWindow) getDpiForWindow_ = nullptr;
  decltype(&::AdjustWindowRectExForDpi) adjustWindowRectExForDpi_ = nullptr;
};

}  // namespace ui::win32
