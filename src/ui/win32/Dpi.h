#pragma once

#include <windows.h>

#include "ui/win32/Handles.h"

namespace ui::win32 {

// The per-monitor DPI functions are looked up at run time so that the program still starts
// where they are missing: GetDpiForWindow came with Windows 10 1607, GetDpiForMonitor with
// Windows 8.1, and before that one system DPI holds for all.
class Dpi {
 public:
  Dpi();
  UINT ForWindow(HWND window) const;
  // The outer rectangle of a window of these styles whose client area is `client`.
  RECT OuterFor(RECT client, DWORD style, DWORD exStyle, UINT dpi) const;

 private:
  // GetDpiForMonitor's signature, which older headers lack.
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

  decltype(&::GetDpiForWindow) getDpiForWindow_ = nullptr;
  decltype(&::AdjustWindowRectExForDpi) adjustWindowRectExForDpi_ = nullptr;
  ModuleHandle shcore_;
  GetDpiForMonitorFunction getDpiForMonitor_ = nullptr;
};

}  // namespace ui::win32
